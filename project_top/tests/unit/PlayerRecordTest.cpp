/*
 * Runs a real server and client in one process and checks the player's record and ship on both:
 * lives, score, food, missiles, weapon, saved games, input, pointer, trigger, invincibility ring,
 * speech and rams. A typical test calls startSolo(), changes the server's objects inside
 * onServer(), runs a few frames so that the calls reach the client, then compares both copies.
 * Tests of input and pointer skip the network and tick one copy directly under its own role. The
 * global settings, the current profile and the input device are shared, so the tests set what they
 * depend on. RamTest needs no client and connects a player to the server by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "campaign/GameController.h"
#include "input/KeyIndex.h"
#include "net/Node.h"
#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "shapes/NineSliceFrame.h"
#include "shapes/RingQuad.h"
#include "support/GameSession.h"
#include "world/HitCircle.h"

namespace {

// A solo game that Ann has joined, at the given difficulty: the server's
// copy of her record and ship, and the client's.
class SoloGame : public GameSession {
protected:
    // The difficulty is set before Ann joins because her new record takes its extra-life step from
    // it. The record and ship can be fetched only after the join. Holding the campaign comes last,
    // once both peers are in the game.
    void startSolo(int difficulty = 0) {
        startServer(NetHost::GAME_SOLO, 1);
        rootOf(*server)->gameController->difficulty = difficulty;
        ann = addClient("Ann", NetHost::GAME_SOLO);
        ASSERT_TRUE(joinAll());
        holdCampaign();
        record = static_cast<PlayerInfo*>(rootOf(*server)->playerInfoList->_firstChild);
        ship = record->ship();
        ASSERT_NE(nullptr, ship);
    }

    // The client's copy is looked up anew at each call from the server's object, so a result
    // should be checked for null before use.
    PlayerInfo* clientRecord() const { return mirror<PlayerInfo>(*ann, record); }
    PlayerObject* clientShip() const { return mirror<PlayerObject>(*ann, ship); }

    // Runs code as the server, outside any call body: its calls reach the client.
    template <class F>
    void onServer(F code) {
        as(server.get(), code);
    }

    // Both copies of the record show the same counters.
    void expectCopiesAgree() {
        const PlayerInfo* copy = clientRecord();
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(record->_score.get(), copy->_score.get());
        EXPECT_EQ(record->_lives.get(), copy->_lives.get());
        EXPECT_EQ(record->_food.get(), copy->_food.get());
        EXPECT_EQ(record->_superWeaponCount.get(), copy->_superWeaponCount.get());
        EXPECT_EQ(record->_nextExtraLife.get(), copy->_nextExtraLife.get());
        EXPECT_EQ(record->_bOutOfLives, copy->_bOutOfLives);
    }

    // The ship passes through waiting and spawning before play. The limit of 100 frames turns a
    // ship that gets stuck into a failed assertion instead of an endless loop.
    void flyUntilPlaying() {
        for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_PLAYING; ++i) frame();
        ASSERT_EQ(PlayerObject::SHIP_PLAYING, ship->state);
    }

    // All three are null until startSolo() has run. The record and ship are the server's copies;
    // the client's come from clientRecord() and clientShip().
    MyClient* ann = nullptr;
    PlayerInfo* record = nullptr;
    PlayerObject* ship = nullptr;
};

TEST_F(SoloGame, ANewRecordStartsWithFiveLivesAndTheDifficultysExtraLifeStep) {
    startSolo(1);
    EXPECT_EQ(5, record->_lives.get());
    EXPECT_EQ(0, record->_score.get());
    // The first threshold equals one whole step, which is 3,000,000 at difficulty 1.
    EXPECT_EQ(3000000, record->_nextExtraLife.get());
    EXPECT_EQ(3000000, record->_extraLifeStep.get());
    EXPECT_EQ(ship->objectUID, clientRecord()->ship()->objectUID);
    EXPECT_EQ(0, ship->weapon()->_weaponType);
    EXPECT_EQ(0, ship->weapon()->_powerLevel);
}

// ---- extra lives -------------------------------------------------------------------

struct ExtraLifeCase {
    const char* name;
    // Picks the step between thresholds, as the rows below show: 1,000,000 at 0, 3,000,000 at 1
    // and 10,000,000 at 2.
    int difficulty;
    int startScore;
    int amount;
    // The last three fields are the expected results; lives count from the five a new record
    // holds.
    int lives;
    int score;
    int nextExtraLife;
};

class ExtraLifeTest : public SoloGame, public testing::WithParamInterface<ExtraLifeCase> {};

// Each threshold passed gives a life and the Extra life bonus, whose own
// 50000 points count towards the next threshold.
TEST_P(ExtraLifeTest, LivesFollowTheScoreThresholds) {
    const ExtraLifeCase& c = GetParam();
    startSolo(c.difficulty);
    onServer([&] {
        // Placing the score gives no lives by itself. Only the addition that follows compares it
        // with the threshold.
        record->setScore(c.startScore);
        record->addScore(c.amount);
    });
    // The frames carry the server's calls to the client. Without them the copies would be compared
    // too early.
    frames(2);
    EXPECT_EQ(c.lives, record->_lives.get());
    EXPECT_EQ(c.score, record->_score.get());
    EXPECT_EQ(c.nextExtraLife, record->_nextExtraLife.get());
    expectCopiesAgree();
}

// rookieOne: 990,000 + 20,000 passes 1,000,000, so a sixth life and 50,000 points give 1,060,000
// and the next threshold is 2,000,000. rookieTwoInOneAdd passes two thresholds at once and
// collects 100,000. Landing exactly on a threshold counts as passing it (veteranOne), while one
// point less does not (veteranJustShort).
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ExtraLifeTest,
    testing::Values(ExtraLifeCase{"rookieOne", 0, 990000, 20000, 6, 1060000, 2000000},
                    ExtraLifeCase{"rookieTwoInOneAdd", 0, 0, 2000000, 7, 2100000, 3000000},
                    ExtraLifeCase{"veteranJustShort", 1, 0, 2999999, 5, 2999999, 3000000},
                    ExtraLifeCase{"veteranOne", 1, 2990000, 10000, 6, 3050000, 6000000},
                    ExtraLifeCase{"heroTwoInOneAdd", 2, 0, 20000000, 7, 20100000, 30000000}),
    [](const auto& info) { return std::string(info.param.name); });

// A threshold far below the score, as a peer or a damaged save may set it:
// one addition hands out eight lives, each with its bonus, and the threshold
// moves to the first step above the score rather than a life for each of the
// hundreds of steps it lies behind.
TEST_F(SoloGame, AThresholdFarBelowTheScoreGivesEightLivesAndMovesAboveIt) {
    startSolo(0);
    onServer([&] {
        record->setScore(500000000);
        record->setExtraLife(1000000, 1000000);
        // Adding 0 points still runs the threshold check. Eight bonuses bring the score to
        // 500,400,000, so the first whole step above it is 501,000,000.
        record->addScore(0);
    });
    frames(2);
    EXPECT_EQ(5 + 8, record->_lives.get());
    EXPECT_EQ(500000000 + 8 * 50000, record->_score.get());
    EXPECT_EQ(501000000, record->_nextExtraLife.get());
    expectCopiesAgree();
}

// ---- food and missiles -------------------------------------------------------------

struct FoodCase {
    const char* name;
    // Food and missiles are the stock before the test, added is the food picked up, and the last
    // two are the expected stock.
    int food;
    int missiles;
    int added;
    int foodAfter;
    int missilesAfter;
};

class FoodTest : public SoloGame, public testing::WithParamInterface<FoodCase> {};

TEST_P(FoodTest, FiftyFoodMakeAMissile) {
    const FoodCase& c = GetParam();
    startSolo();
    onServer([&] {
        // The missiles must be set first, because setFood() may turn food into a missile and a
        // later setSuperWeaponCount() would wipe that gain out.
        record->setSuperWeaponCount(c.missiles);
        record->setFood(c.food);
        record->setFood(record->_food.get() + c.added);
    });
    frames(2);
    EXPECT_EQ(c.foodAfter, record->_food.get());
    EXPECT_EQ(c.missilesAfter, record->_superWeaponCount.get());
    expectCopiesAgree();
}

// At 49 + 5 = 54 food the missile is made and the 4 left over are lost. With 99 missiles, 10 + 40
// food is still used up although the stock cannot grow. A count of 150 is cut to 99.
INSTANTIATE_TEST_SUITE_P(Food, FoodTest,
                         testing::Values(FoodCase{"exactlyFifty", 0, 0, 50, 0, 1},
                                         FoodCase{"overshootIsNotCarried", 49, 0, 5, 0, 1},
                                         FoodCase{"short", 0, 3, 49, 49, 3},
                                         FoodCase{"fullStockStaysFull", 10, 99, 40, 0, 99},
                                         FoodCase{"stockIsCapped", 0, 150, 0, 0, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoloGame, OutOfLivesFreezesScoreAndLivesAndTheProfileFollowsTheLives) {
    startSolo();
    // A reference into the shared profile list, so it shows later changes without being fetched
    // again.
    Profile& profile = global->_profiles.getCurrent();
    onServer([&] { record->setLives(2); });
    EXPECT_EQ(2, profile.lives);
    onServer([&] {
        // Reaching 0 lives sets the out-of-lives flag. The two calls after it must then change
        // nothing, or a dead player could come back or go on scoring.
        record->setLives(0);
        record->setLives(3);
        record->addScore(1000);
    });
    frames(2);
    EXPECT_TRUE(record->_bOutOfLives);
    EXPECT_EQ(0, record->_lives.get());
    EXPECT_EQ(0, record->_score.get());
    EXPECT_EQ(0, profile.lives);
    expectCopiesAgree();
}

// ---- bonuses and kill chains --------------------------------------------------------

TEST_F(SoloGame, BonusesAddTheirPointsOnEveryPeer) {
    startSolo();
    // Server and client each have their own controller. The planet is written straight into both,
    // so that the copies work from the same number.
    rootOf(*server)->gameController->planet = 3;
    rootOf(*ann)->gameController->planet = 3;
    onServer([&] {
        record->giveBonus(PlayerInfo::BONUS_WEAPON_SWITCH, 3);
        record->giveBonus(PlayerInfo::BONUS_MEDALS, 3);
        record->giveBonus(PlayerInfo::BONUS_EARLY_BIRD, 0);
    });
    frames(2);
    EXPECT_EQ(4000 + 3000, record->_score.get());
    expectCopiesAgree();
}

TEST_F(SoloGame, FourQuickKillsMakeAMultiKillUnlessAMissileWasUsed) {
    startSolo();
    CareerStats& stats = rootOf(*server)->gameController->waveStats;
    // Ten seconds into the wave lies past the early bird's five seconds, so no such bonus mixes
    // with the points counted here.
    stats.time = 10.0;
    // The kills fall into one server call and so make a single chain. The 30 frames after it let
    // the chain run out, so the next call starts counting from zero.
    auto killChain = [&](int kills) {
        onServer([&] {
            for (int i = 0; i < kills; ++i) record->recordKill();
        });
        frames(30);
    };
    killChain(3);
    // Three kills earn nothing, yet they are still recorded as the wave's longest chain.
    EXPECT_EQ(0, record->_score.get());
    EXPECT_EQ(3, stats.largestMultikill.get());
    killChain(4);
    EXPECT_EQ(400, record->_score.get());
    EXPECT_EQ(4, stats.largestMultikill.get());
    // With a missile used in the wave, even six kills score nothing and leave the record chain at
    // 4, but the chain counter must still return to 0.
    stats.missilesUsed.set(1);
    killChain(6);
    EXPECT_EQ(400, record->_score.get());
    EXPECT_EQ(4, stats.largestMultikill.get());
    EXPECT_EQ(0, record->_killChain);
    expectCopiesAgree();
}

TEST_F(SoloGame, TheFirstKillOfAWavesFirstFiveSecondsIsAnEarlyBird) {
    startSolo();
    GameController* controller = rootOf(*server)->gameController;
    controller->planet = 2;
    rootOf(*ann)->gameController->planet = 2;
    // 4.0 s is inside the five-second window; on planet 2 the first kill is worth 2000 points.
    controller->waveStats.time = 4.0;
    onServer([&] { record->recordKill(); });
    frames(2);
    EXPECT_EQ(2000, record->_score.get());
    expectCopiesAgree();
}

// ---- the ship's death ---------------------------------------------------------------

struct DeathCase {
    // The weapon's power level before the death and the level expected after it.
    int level;
    int levelAfter;
};

class DeathTest : public SoloGame, public testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTest, ADeathCostsALifeAndPower) {
    startSolo();
    onServer([&] { ship->setWeapon(LASER_CANNON, GetParam().level); });
    flyUntilPlaying();
    // Entering the killed state directly gets round the invincibility a ship still has early in
    // play, so the test need not wait for it to end.
    onServer([&] { ship->gotoState(PlayerObject::SHIP_KILLED, 0.0); });
    frames(2);
    EXPECT_EQ(GetParam().levelAfter, ship->weapon()->_powerLevel);
    EXPECT_EQ(LASER_CANNON, ship->weapon()->_weaponType);
    EXPECT_EQ(GetParam().levelAfter, clientShip()->weapon()->_powerLevel);
    EXPECT_EQ(4, record->_lives.get());
    EXPECT_EQ(1, rootOf(*server)->gameController->waveStats.livesLost.get());
    expectCopiesAgree();
}

// High levels lose five (12 to 7, 9 to 4). From 6 down the level is halved and rounded down (6 to
// 3, 3 to 1, 1 to 0), and it stays at 0 rather than going below.
INSTANTIATE_TEST_SUITE_P(Levels, DeathTest,
                         testing::Values(DeathCase{12, 7}, DeathCase{9, 4}, DeathCase{6, 3},
                                         DeathCase{3, 1}, DeathCase{1, 0}, DeathCase{0, 0}));

TEST_F(SoloGame, ShipWaitsSpawnsInvincibleAndDiesOnlyWhenVulnerable) {
    startSolo();
    EXPECT_EQ(PlayerObject::SHIP_WAITING, ship->state);
    for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_SPAWNING; ++i) frame();
    ASSERT_EQ(PlayerObject::SHIP_SPAWNING, ship->state);
    // The reference position is already at −150 while the ship itself is still more than 200 units
    // lower, because it flies into the view from below.
    EXPECT_FLOAT_EQ(-150.0f, ship->_refPosition.y);
    EXPECT_LT(ship->position.y, -150.0f - 200.0f);
    EXPECT_TRUE(ship->isInvincible());
    // Returns the damage the ship accepted. 0 means that the hit was refused, and the state is
    // then left as it was.
    auto hit = [&] {
        int taken = 0;
        onServer([&] { taken = ship->takeDamage(nullptr, 1, 0, Vec3(), nullptr); });
        return taken;
    };
    EXPECT_EQ(0, hit());
    flyUntilPlaying();
    EXPECT_EQ(0, hit());
    // Invincibility goes on for a while after play begins, which is why the hit just above still
    // takes nothing. These 45 frames outlast it.
    frames(45);
    EXPECT_FALSE(ship->isInvincible());
    EXPECT_EQ(1, hit());
    EXPECT_EQ(PlayerObject::SHIP_KILLED, ship->state);
    frames(2);
    EXPECT_EQ(PlayerObject::SHIP_KILLED, clientShip()->state);
    // The killed state ends by itself. With lives left, the ship goes back to waiting for its next
    // entry.
    frames(25);
    EXPECT_EQ(PlayerObject::SHIP_WAITING, ship->state);
}

// ---- saved games --------------------------------------------------------------------

struct SavedGameCase {
    const char* name;
    // 0 reads and writes the whole record, 1 is the planet checkpoint.
    int saveType;
    // The lives and power level that the profile remembers at the time of loading; they act as
    // upper limits on what is read back.
    int savedLives;
    int savedPowerLevel;
    int lives;
    int score;
    int powerLevel;
};

class SavedPlayerTest : public SoloGame, public testing::WithParamInterface<SavedGameCase> {};

// Written with 4 lives and Vulcan level 15; the profile's remembered lives and
// level cap what is read back. A planet checkpoint holds the weapon only.
TEST_P(SavedPlayerTest, RoundTripKeepsTheCounters) {
    const SavedGameCase& c = GetParam();
    startSolo();
    Packet saved(0, 256);
    onServer([&] {
        record->setScore(123456);
        record->setLives(4);
        record->setFood(20);
        record->setSuperWeaponCount(7);
        ship->setWeapon(VULCAN_CHAINGUN, 15);
        // The same method writes and reads. The packet decides which: it starts out taking values
        // and gives them back once rewindToRead() has been called.
        record->serializeSavegame(c.saveType, saved);
    });
    Profile& profile = global->_profiles.getCurrent();
    // The setters have copied lives and power level into the profile, which is what later limits a
    // loaded game.
    EXPECT_EQ(4, profile.lives);
    EXPECT_EQ(15, profile.powerLevel);
    onServer([&] {
        // All counters are moved away from the saved values, so a field that is not restored shows
        // up. Score and food of 0 and five lives are also what a checkpoint must leave alone.
        record->setScore(0);
        record->setLives(5);
        record->setFood(0);
        record->setSuperWeaponCount(0);
        ship->setWeapon(ION_BLASTER, 0);
    });
    // These must come after the resets above, since setLives() and setWeapon() write the profile
    // themselves and would overwrite the limits.
    profile.lives = c.savedLives;
    profile.powerLevel = c.savedPowerLevel;
    onServer([&] {
        saved.rewindToRead();
        record->serializeSavegame(c.saveType, saved);
    });
    EXPECT_FALSE(saved.failed());
    frames(2);
    EXPECT_EQ(c.lives, record->_lives.get());
    EXPECT_EQ(c.score, record->_score.get());
    EXPECT_EQ(c.saveType == 0 ? 20 : 0, record->_food.get());
    EXPECT_EQ(c.saveType == 0 ? 7 : 0, record->_superWeaponCount.get());
    EXPECT_EQ(VULCAN_CHAINGUN, ship->weapon()->_weaponType);
    EXPECT_EQ(c.powerLevel, ship->weapon()->_powerLevel);
    EXPECT_EQ(c.powerLevel, clientShip()->weapon()->_powerLevel);
    expectCopiesAgree();
}

// livesLostSince: 4 lives were saved but the profile says 2, so 2 come back. powerLostSince: level
// 15 is cut to 10. planetCheckpoint keeps the five lives and the score of 0 from the reset and
// restores only the weapon, here limited to level 10.
INSTANTIATE_TEST_SUITE_P(Caps, SavedPlayerTest,
                         testing::Values(SavedGameCase{"asWritten", 0, 9, 20, 4, 123456, 15},
                                         SavedGameCase{"livesLostSince", 0, 2, 20, 2, 123456, 15},
                                         SavedGameCase{"powerLostSince", 0, 9, 10, 4, 123456, 10},
                                         SavedGameCase{"planetCheckpoint", 1, 9, 10, 5, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoloGame, ADamagedSavedGameChangesNothing) {
    startSolo();
    // None of these is the 1,000,000 step that belongs to difficulty 0, and each must make the
    // load fail.
    for (int32_t step : {0, 5, 2000000}) {
        Packet saved(0, 64);
        int32_t values[6] = {1000, 3, 0, 0, step, step};
        // doInt() takes its argument by reference because it serves both directions; here the
        // packet is still in its writing state.
        for (int32_t& value : values) saved.doInt(value);
        saved.rewindToRead();
        onServer([&] { record->serializeSavegame(0, saved); });
        EXPECT_TRUE(saved.failed()) << step;
        // The 1000 points and 3 lives come before the bad step in the packet. That neither shows
        // up proves that values are applied only after the whole record has been accepted.
        EXPECT_EQ(0, record->_score.get()) << step;
        EXPECT_EQ(5, record->_lives.get()) << step;
    }
}

// ---- input ---------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    // The button's state before the frame.
    bool bBefore;
    // One entry for each local_setInput() call within the same frame, in order.
    std::vector<bool> calls;
    bool bFire;
    bool bPressed;
    bool bReleased;
};

class InputEdgeTest : public SoloGame, public testing::WithParamInterface<EdgeCase> {};

// Calls stored in one frame sum their deltas and take their edges against the
// button as it stood before the first of them; a frame without input drops
// the edges and the delta and keeps the button.
TEST_P(InputEdgeTest, EdgesCompareWithTheButtonBeforeTheFrame) {
    const EdgeCase& c = GetParam();
    startSolo();
    Jex& jex = engine();
    as(server.get(), [&] {
        record->bFire = c.bBefore;
        // Moves on to a frame that has stored no input yet, so that the first call opens a new sum
        // instead of joining an earlier one.
        jex._frameCount += 10;
        for (bool bDown : c.calls) {
            // Each call adds a delta of (1, 2), so two calls in one frame must total (2, 4).
            record->local_setInput(Vec3(), Vec3(1.0f, 2.0f, 0.0f), bDown, false, 0, 0, false);
        }
    });
    EXPECT_EQ(c.bFire, record->bFire);
    EXPECT_EQ(c.bPressed, record->bFirePressed);
    EXPECT_EQ(c.bReleased, record->bFireReleased);
    EXPECT_FLOAT_EQ(float(c.calls.size()), record->mousePositionDelta.x);
    EXPECT_FLOAT_EQ(2.0f * float(c.calls.size()), record->mousePositionDelta.y);
    // The next frame stores no input. Its tick must clear the edges, or one press would count
    // again in each later frame.
    jex._frameCount += 1;
    as(server.get(), [&] { record->tick(0.0, FRAME); });
    EXPECT_EQ(c.bFire, record->bFire);
    EXPECT_FALSE(record->bFirePressed);
    EXPECT_FALSE(record->bFireReleased);
    EXPECT_FLOAT_EQ(0.0f, record->mousePositionDelta.x);
}

// In the two cases with two calls the button ends as it began, so neither edge is reported even
// though it changed twice in between.
INSTANTIATE_TEST_SUITE_P(
    Edges, InputEdgeTest,
    testing::Values(EdgeCase{"press", false, {true}, true, true, false},
                    EdgeCase{"release", true, {false}, false, false, true},
                    EdgeCase{"held", true, {true}, true, false, false},
                    EdgeCase{
                        "pressAndReleaseInOneFrame", false, {true, false}, false, false, false},
                    EdgeCase{"releaseAndPressInOneFrame", true, {false, true}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoloGame, AClosedOverlayDropsTheInputOfItsFrame) {
    startSolo();
    as(server.get(), [&] {
        engine()._frameCount += 10;
        record->local_setInput(Vec3(), Vec3(), true, false, MyRootObject::KEY_ESCAPE, 27, false);
        // The tick discards the key and the press edge, so the Escape that closed an overlay does
        // not act on the game as well. The button itself stays down, so letting it go later is
        // still noticed.
        record->bDiscardInput = true;
        record->tick(0.0, FRAME);
    });
    EXPECT_EQ(0, record->lastPressedKey);
    EXPECT_FALSE(record->bFirePressed);
    EXPECT_TRUE(record->bFire);
}

// With mouse sensitivity 0 a held key accelerates the pointer at 1024 units
// per second squared up to 512 units per second; a let-go key brakes it.
TEST_F(SoloGame, MovementKeysAccelerateAndBrakeThePointer) {
    startSolo();
    global->_settings.mouseSensitivity = 0;
    // Binds the key for the first player explicitly, so the test does not rest on the default key
    // settings.
    global->_settings.key(0, ACTION_RIGHT) = DIK_RIGHT;
    PlayerInfo* copy = clientRecord();
    // Reads the controls anew and ticks the client's copy directly, without network frames, so
    // that exactly the given number of steps acts on the pointer. The key is let go at the end of
    // each call.
    auto hold = [&](bool bDown, int ticks) {
        input()._keys[DIK_RIGHT] = bDown;
        as(ann, [&] {
            for (int i = 0; i < ticks; ++i) {
                copy->_controls = PlayerControls::read(0, true);
                copy->tick(0.0, FRAME);
            }
        });
        input()._keys[DIK_RIGHT] = 0;
    };
    // Five ticks of 0.05 s at 1024 units per second squared give 256.
    hold(true, 5);
    EXPECT_NEAR(256.0f, copy->_keyVelocity.x, 1e-3f);
    // Fifteen more ticks would reach 1024, so the limit of 512 has to hold.
    hold(true, 15);
    EXPECT_FLOAT_EQ(512.0f, copy->_keyVelocity.x);
    // Ten ticks are 0.5 s, just enough to brake from 512 to 0. The speed must stop there and not
    // turn negative.
    hold(false, 10);
    EXPECT_NEAR(0.0f, copy->_keyVelocity.x, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, copy->_keyVelocity.y);
}

struct ControlsCase {
    const char* name;
    // 0 is the first local player, 1 the second.
    int player;
    bool bSwapped;
    int mouseButton;
    // False stands for an open chat line, in which case the mouse buttons and the mouse movement
    // are ignored.
    bool bButtons;
    bool bFire;
    bool bAltFire;
};

class ControlsReadTest : public GameSession, public testing::WithParamInterface<ControlsCase> {};

// The first player's mouse buttons fire, swapped by the settings; the second
// player has the keyboard only; with the chat line open no button counts,
// and the direction keys still do.
TEST_P(ControlsReadTest, ButtonsCountForTheFirstPlayerUnlessTheChatLineIsOpen) {
    const ControlsCase& c = GetParam();
    global->_settings.bSwapMouseButtons = c.bSwapped ? 1 : 0;
    global->_settings.key(c.player, 1) = DIK_RIGHT;
    input()._keys[DIK_RIGHT] = 1;
    input()._mouseButtons[c.mouseButton] = 1;
    input()._mouseDelta = Vec3(3.0f, 4.0f, 0.0f);
    const PlayerControls controls = PlayerControls::read(c.player, c.bButtons);
    // The input device is shared, so it is put back as soon as the controls are read, before a
    // failing check could matter to later tests.
    input()._keys[DIK_RIGHT] = 0;
    input()._mouseButtons[c.mouseButton] = 0;
    input()._mouseDelta = Vec3();
    EXPECT_TRUE(controls.bRight);
    EXPECT_EQ(c.bFire, controls.bFire);
    EXPECT_EQ(c.bAltFire, controls.bAltFire);
    const bool bMouse = c.player == 0 && c.bButtons;
    EXPECT_FLOAT_EQ(bMouse ? 3.0f : 0.0f, controls.mouseDelta.x);
}

// Each row presses one button, 0 for left and 1 for right. Swapping exchanges their roles, so the
// same button gives fire in one row and alternate fire in another.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ControlsReadTest,
    testing::Values(ControlsCase{"leftFires", 0, false, 0, true, true, false},
                    ControlsCase{"rightAltFires", 0, false, 1, true, false, true},
                    ControlsCase{"swappedRightFires", 0, true, 1, true, true, false},
                    ControlsCase{"swappedLeftAltFires", 0, true, 0, true, false, true},
                    ControlsCase{"secondPlayerHasNoMouse", 1, false, 0, true, false, false},
                    ControlsCase{"chatLineTakesTheButtons", 0, false, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoloGame, OnlyTheFirstLocalPlayerHasTheMouse) {
    startSolo();
    PlayerInfo* copy = clientRecord();
    input()._mouseDelta = Vec3(10.0f, 4.0f, 0.0f);
    // The second player goes first and must leave the pointer alone; then the first player moves
    // it. If both counted, the pointer would end at (20, 8) instead of (10, 4).
    for (int index : {1, 0}) {
        ann->localPlayerIndex = uint8_t(index);
        as(ann, [&] {
            copy->_controls = PlayerControls::read(index, true);
            copy->tick(0.0, FRAME);
        });
    }
    input()._mouseDelta = Vec3();
    EXPECT_FLOAT_EQ(10.0f, copy->_localPointer.x);
    EXPECT_FLOAT_EQ(4.0f, copy->_localPointer.y);
}

// A frame of no time leaves the delayed pointer's velocity at 0.
TEST_F(SoloGame, AFrameOfNoTimeDividesByNothing) {
    startSolo();
    PlayerInfo* copy = clientRecord();
    as(ann, [&] {
        // A single sample 0.9 s old and a pointer now at 50 give the delayed pointer a way to go.
        // With a step of 0 the velocity would mean dividing that distance by zero, so it must stay
        // 0 while the position still moves.
        copy->_pointerHistory.clear();
        copy->_pointerHistory.append(engine().getTime() - 0.9, Vec3());
        copy->_localPointer = Vec3(50.0f, 0.0f, 0.0f);
        copy->updateDelayedPointer(0.0);
    });
    EXPECT_FLOAT_EQ(0.0f, copy->_delayedPointerVelocity.x);
    EXPECT_GT(copy->_delayedPointer.x, 0.0f);
}

// ---- trigger and blaster ---------------------------------------------------------------

// Ion Blaster: a period of 0.25 s and a cost of 0.125. The press fires once
// 0.1 s have passed since the last shot, at half cost; the held button fires
// every 0.25 s of held time at full cost; a new press within 0.1 s of a shot
// waits.
TEST_F(SoloGame, TheTriggerPacesShotsAndPaysForThem) {
    startSolo();
    flyUntilPlaying();
    Weapon* weapon = ship->weapon();
    // One sixteenth is exact in binary, so the summed times and costs carry no rounding error.
    const double step = 0.0625;
    std::vector<int> shots;
    as(server.get(), [&] {
        ship->_blaster = 1.0f;
        for (int k = 0; k <= 12; ++k) {
            // The button is let go for step 11 only, which makes step 12 a new press.
            record->bFire = k != 11;
            const float before = ship->_blaster;
            weapon->tick(k * step, step);
            // A drop in the blaster's charge is the sign of a shot. Only the weapon is ticked, and
            // the final sum shows no recharging in between.
            if (ship->_blaster < before) shots.push_back(k);
        }
    });
    // Step 2 is the first at or past 0.1 s (0.125 s) and pays half. Steps 6 and 10 follow at 0.25
    // s each for the full cost. Step 12 comes 0.125 s after the last shot and, as a new press,
    // pays half again.
    EXPECT_EQ((std::vector<int>{2, 6, 10, 12}), shots);
    EXPECT_FLOAT_EQ(1.0f - 0.0625f - 0.125f - 0.125f - 0.0625f, ship->_blaster);
}

TEST_F(SoloGame, AnEmptyBlasterOverheatsUntilItIsFullAgain) {
    startSolo();
    flyUntilPlaying();
    // A charge below zero is stored as 0 and starts the recharge lock, which frames then carry to
    // the client.
    onServer([&] { ship->setBlaster(-0.5f); });
    EXPECT_FLOAT_EQ(0.0f, ship->_blaster);
    frames(2);
    EXPECT_TRUE(ship->_bBlasterRecharging);
    EXPECT_TRUE(clientShip()->_bBlasterRecharging);
    // While the lock holds, the argument decides: a call with false is refused, one with true is
    // let through.
    EXPECT_FALSE(ship->mayFire(false));
    EXPECT_TRUE(ship->mayFire(true));
    // The lock lasts until the charge is full and not merely above zero: still on after 52 frames,
    // gone by 62.
    frames(50);
    EXPECT_TRUE(ship->_bBlasterRecharging);
    frames(10);
    EXPECT_FALSE(ship->_bBlasterRecharging);
    EXPECT_FLOAT_EQ(1.0f, ship->_blaster);
    EXPECT_TRUE(ship->mayFire(false));
    EXPECT_FALSE(clientShip()->_bBlasterRecharging);
}

TEST_F(SoloGame, AShipOutOfPlayNeverFires) {
    startSolo();
    ASSERT_EQ(PlayerObject::SHIP_WAITING, ship->state);
    as(server.get(), [&] {
        // The button is down while the ship waits. The weapon must neither spend charge nor mark
        // the trigger as held, so no held time is carried into play.
        record->bFire = true;
        ship->weapon()->tick(1.0, FRAME);
    });
    EXPECT_FLOAT_EQ(1.0f, ship->_blaster);
    EXPECT_FALSE(ship->weapon()->_bTriggerHeld);
}

// The ring counts down on every peer, is drawn only by clients and goes
// with the ship's death.
TEST_F(SoloGame, TheRingShowsOnlyOnClientsAndGoesWithADeath) {
    startSolo();
    global->_settings.detail = 0;
    for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_SPAWNING; ++i) frame();
    frames(2);
    // The spawning ship's first attachment is its ring; the cast gives null if anything else
    // stands there.
    auto* ring = dynamic_cast<InvincibilityRing*>(ship->_attachments.get()->_firstChild);
    ASSERT_NE(nullptr, ring);
    const auto* copy = mirror<InvincibilityRing>(*ann, ring);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(ring->bHidden);
    EXPECT_FALSE(copy->bHidden);
    EXPECT_EQ(32, copy->band()->_segments);
    // The client may trail the server by one 0.05 s frame, which the tolerance just covers.
    EXPECT_NEAR(ring->_invincibilityTime, copy->_invincibilityTime, 0.06);
    flyUntilPlaying();
    // The ring still has time left this early in play, so its disappearance on both peers is due
    // to the death and not to its countdown.
    onServer([&] { ship->gotoState(PlayerObject::SHIP_KILLED, 0.0); });
    frames(2);
    EXPECT_EQ(nullptr, ship->_attachments.get()->_firstChild);
    EXPECT_EQ(nullptr, clientShip()->_attachments.get()->_firstChild);
}

// The band's first circle carries the skin's top row and lies on the larger
// radius, the rim; the second carries the bottom row on the inner edge. So
// it is while the ring pulses and while it bursts outward at its end.
TEST_F(SoloGame, TheRingsRimCarriesTheTopRowOfItsSkin) {
    startSolo();
    for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_SPAWNING; ++i) frame();
    frames(2);
    auto* ring = dynamic_cast<InvincibilityRing*>(ship->_attachments.get()->_firstChild);
    ASSERT_NE(nullptr, ring);
    auto* copy = mirror<InvincibilityRing>(*ann, ring);
    ASSERT_NE(nullptr, copy);
    for (const double timeLeft : {2.0, 0.25}) {
        SCOPED_TRACE(timeLeft);
        // The next frame takes one FRAME off again, so the band is drawn at about the time named
        // in the loop.
        copy->_invincibilityTime = timeLeft + FRAME;
        frame();
        float rim = 0.0f;
        float inner = 0.0f;
        InvincibilityRing::radiiAt(copy->_invincibilityTime, rim, inner);
        // The two radii must lie clearly apart, or a band with its rows swapped could still pass
        // the checks below.
        ASSERT_GT(rim, inner + 10.0f);
        const RingQuad* band = copy->band();
        EXPECT_FLOAT_EQ(2.0f * rim, band->width);
        // Visits five spokes a quarter turn apart, the last closing the circle, and needs at least
        // four segments for the step not to be 0. Vertices lie in pairs: with 32 segments, spoke 8
        // has its rim at index 16 and its inner edge at 17.
        for (int i = 0; i <= band->_segments; i += band->_segments / 4) {
            SCOPED_TRACE(i);
            const Vertex& top = band->vertexBuffer.vertices[size_t(2 * i)];
            const Vertex& bottom = band->vertexBuffer.vertices[size_t(2 * i + 1)];
            EXPECT_NEAR(rim, std::hypot(top.x, top.y), 1e-3f);
            EXPECT_NEAR(inner, std::hypot(bottom.x, bottom.y), 1e-3f);
            EXPECT_FLOAT_EQ(band->uvRect.vTop, top.v);
            EXPECT_FLOAT_EQ(band->uvRect.vBottom, bottom.v);
        }
    }
}

// ---- speech ---------------------------------------------------------------------------

struct SayCase {
    const char* name;
    // 0 means that the literal text is used.
    int textID;
    const char* text;
    // 0 leaves the time on screen to the length of the text.
    double forcedLife;
    const char* shown;
    double life;
};

class SayTest : public SoloGame, public testing::WithParamInterface<SayCase> {};

// A text number above 0 shows that text instead of the literal; without a
// forced life a text stays 0.1 s per character and at least 2.5 s.
TEST_P(SayTest, TheBubbleShowsOnTheClients) {
    const SayCase& c = GetParam();
    startSolo();
    onServer([&] { ship->say(c.textID, c.text, c.forcedLife); });
    frames(2);
    const SpeechBubble& bubble = clientShip()->_speechBubble;
    std::string shown;
    // The bubble wraps its text into lines. Joining them with spaces makes the check independent
    // of where the breaks fall.
    for (const UString& line : bubble._lines) shown += (shown.empty() ? "" : " ") + line.str();
    EXPECT_EQ(c.shown, shown);
    // The frames since the call have counted the time down by less than 0.15 s.
    EXPECT_NEAR(c.life - 0.075, bubble._displayTime, 0.076);
    // The server passes the text on without keeping it, since the bubble is only shown on clients.
    EXPECT_TRUE(ship->_speechBubble._lines.empty());
}

// "Hello there" has 11 characters, which would give 1.1 s and is raised to 2.5 s. The 35 letters
// of the long line give 3.5 s. An empty text leaves no lines and no time, which hides the bubble.
INSTANTIATE_TEST_SUITE_P(
    Texts, SayTest,
    testing::Values(SayCase{"literal", 0, "Hello there", 0.0, "Hello there", 2.5},
                    SayCase{"long", 0, "This line takes thirty-five letters", 0.0,
                            "This line takes thirty-five letters", 3.5},
                    SayCase{"forced", 0, "Hi", 4.0, "Hi", 4.0},
                    SayCase{"textNumber", TEXT_OVERHEAT, "ignored", 0.0, "OVERHEAT!", 2.5},
                    SayCase{"emptyHides", 0, "", 0.0, "", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BubbleCornerCase {
    // The corner rows place the ship's reference position far outside the view, so both axes are
    // pushed to their limits.
    const char* name;
    float x;
    float y;
};

class BubbleInViewTest : public SoloGame, public testing::WithParamInterface<BubbleCornerCase> {};

// Wherever the ship flies, its bubble stays within the 800 x 600 view: at the
// right edge it turns to the ship's left, at the top it comes down.
TEST_P(BubbleInViewTest, TheShipsBubbleStaysInTheView) {
    startSolo();
    flyUntilPlaying();
    // The life of 4 s keeps the bubble up through all the frames this test runs.
    onServer(
        [&] { ship->say(0, "Use your mouse or keyboard to fly around and catch it all!", 4.0); });
    frames(2);
    PlayerObject* copy = clientShip();
    SpeechBubble& bubble = copy->_speechBubble;
    // The size of a wrapped four-line text in the game's small font.
    static_cast<NineSliceFrame*>(bubble.skin)->setSize(280.0f, 90.0f);
    // Moves only the client's copy, the one whose bubble is shown. The frames that follow bring
    // the ship and the bubble to their new places.
    copy->_refPosition = Vec3(GetParam().x, GetParam().y, 0.0f);
    frames(2);
    const float width = bubble.skin->width;
    // A negative x scale mirrors the bubble, so it extends to the left of its position and its
    // left edge lies one width further on.
    const float left = bubble.scale.x < 0.0f ? bubble.position.x - width : bubble.position.x;
    EXPECT_GE(left, -400.0f);
    EXPECT_LE(left + width, 400.0f);
    EXPECT_GE(bubble.position.y, -300.0f);
    EXPECT_LE(bubble.position.y + bubble.skin->height, 300.0f);
    // Beside the ship, not over it.
    EXPECT_TRUE(left >= copy->position.x || left + width <= copy->position.x);
}

INSTANTIATE_TEST_SUITE_P(Corners, BubbleInViewTest,
                         testing::Values(BubbleCornerCase{"topRight", 1000.0f, 1000.0f},
                                         BubbleCornerCase{"topLeft", -1000.0f, 1000.0f},
                                         BubbleCornerCase{"bottomRight", 1000.0f, -1000.0f},
                                         BubbleCornerCase{"middle", 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- rams -------------------------------------------------------------------------------

// An enemy that only counts what hits it.
class RammedEnemy : public GameObject {
public:
    // Returns the full amount, as if all damage were taken, but never dies, so a ship that rammed
    // repeatedly would be counted each time.
    int takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                   HitCircle* areaHit) override {
        ++hits;
        lastFrom = fromObject;
        lastAmount = amount;
        lastType = damageType;
        return amount;
    }

    int hits = 0;
    GameObject* lastFrom = nullptr;
    int lastAmount = 0;
    // −1 marks that no hit has come in yet.
    int lastType = -1;
};

// The server alone with one player's host, whose node is made by hand.
class RamTest : public GameSession {
protected:
    // The node joins the server's list and is announced as a connected player, which creates the
    // record. Only then can the record be found by the node's UID and its ship be taken.
    void SetUp() override {
        GameSession::SetUp();
        startServer(NetHost::GAME_LAN, 4);
        auto* node = new Node(server.get());
        node->name = "Ann";
        server->nodes.addLast(node);
        as(server.get(), [&] { rootOf(*server)->server_playerConnected(node); });
        ship = rootOf(*server)->findPlayerInfoByHostUID(node->nodeUID)->ship();
        holdCampaign();
    }

    // An enemy with one circle of radius 10 right on the ship.
    RammedEnemy* enemyOnTheShip() {
        auto* enemy = new RammedEnemy;
        as(server.get(), [&] {
            NetRole& role = *server;
            // Both flags stay raised while the enemy is registered and added to the wave layer,
            // and are lowered before returning, so that later calls run under the ordinary role.
            role.bExecutesOnServer = role.bExecutesOnClient = true;
            role.registerObject(enemy, 0);
            enemy->set(nullptr, &ship->position, nullptr, nullptr);
            // The circle has to exist before registerHitCircles() enters the enemy's circles into
            // the controller's list.
            enemy->addHitCircle(0.0f, 0.0f, 10.0f);
            rootOf(*server)->gameController->waveLayer->netAddChild(enemy);
            enemy->registerHitCircles(&rootOf(*server)->gameController->enemyCircles);
            role.bExecutesOnServer = role.bExecutesOnClient = false;
        });
        return enemy;
    }

    PlayerObject* ship = nullptr;
};

TEST_F(RamTest, AVulnerableShipRamsAnEnemyAndDies) {
    for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_PLAYING; ++i) frame();
    RammedEnemy* enemy = enemyOnTheShip();
    // The ship overlaps the enemy from here on but is still invincible, so these frames must pass
    // without a hit.
    frames(2);
    EXPECT_EQ(0, enemy->hits);
    EXPECT_EQ(PlayerObject::SHIP_PLAYING, ship->state);
    // Invincibility runs out within these frames. The first vulnerable contact hurts the enemy and
    // kills the ship, and because a killed ship rams no more, the count stops at exactly 1.
    frames(45);
    EXPECT_EQ(1, enemy->hits);
    EXPECT_EQ(PlayerObject::SHIP_KILLED, ship->state);
    EXPECT_EQ(ship, enemy->lastFrom);
    EXPECT_EQ(PlayerObject::RAM_DAMAGE, enemy->lastAmount);
    EXPECT_EQ(PlayerObject::DAMAGE_RAM, enemy->lastType);
}

}  // namespace
