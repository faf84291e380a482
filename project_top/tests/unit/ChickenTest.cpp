#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/MathConstants.h"
#include "effects/EffectFeather.h"
#include "enemies/Chicken.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/ChickenWanderer.h"
#include "enemies/Egg.h"
#include "enemies/EggShip.h"
#include "gfx/Skin.h"
#include "particles/Smoke.h"
#include "players/PlayerObject.h"
#include "support/EnemySession.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"

namespace {

class ChickenTest : public EnemySession {
protected:
    ChickenBalloon* makeBalloon(int stage) {
        return buildInWave<ChickenBalloon>([&](ChickenBalloon& b) {
            b.construct(stage);
            b._motion->setOutput(50.0f, 120.0f, 0.0f, 0.0f, 0.0f);
        });
    }

    // The eggs in the role's enemy-shot layer.
    static std::vector<Egg*> eggsOf(const NetRole& role) {
        std::vector<Egg*> eggs;
        for (BasicLink* node = rootOf(role)->gameController->enemyShotLayer->_firstChild; node;
             node = node->_next) {
            eggs.push_back(static_cast<Egg*>(node));
        }
        return eggs;
    }

    Skin* skinNamed(const std::string& name) const {
        return static_cast<Skin*>(textures->resources.find(name.c_str(), true));
    }
    Skin* findSkin(int stage) const { return skinNamed("chickenBalloon:" + std::to_string(stage)); }
    Skin* findEggSkin(int n) const { return skinNamed("egg:" + std::to_string(n)); }

    int itemsDropped() const { return controller()->collectibleLayer->countChildren(); }
};

// Every stage but the fall survives its health running out: the next
// balloon goes, with full health and no points or drops. The kill after the
// fall earns both.
TEST_F(ChickenTest, BalloonsPopStageByStageBeforeTheFallingChickenCanBeKilled) {
    TestGun* gun = makeGun();
    for (int start : {0, 3, 4}) {
        SCOPED_TRACE(start);
        ChickenBalloon* balloon = makeBalloon(start);
        frame();
        ChickenBalloon* copy = mirror<ChickenBalloon>(*client, balloon);
        ASSERT_NE(nullptr, copy);
        const int scoreBefore = player()->_score.get();
        const int itemsBefore = itemsDropped();
        for (int stage = start + 1; stage <= ChickenBalloon::MAXSTAGE; ++stage) {
            shoot(gun, balloon, 150);
            frame();
            for (const ChickenBalloon* b : {balloon, copy}) {
                EXPECT_EQ(stage, b->_enemyStage);
                EXPECT_EQ(100, b->_health);
                EXPECT_EQ(findSkin(stage), b->skin);
            }
            EXPECT_EQ(scoreBefore, player()->_score.get());
            EXPECT_EQ(itemsBefore, itemsDropped());
        }
        shoot(gun, balloon, 150);
        frames(2);
        EXPECT_EQ(scoreBefore + 5000, player()->_score.get());
        EXPECT_EQ(scoreBefore + 5000, playerOf(*client)->_score.get());
        EXPECT_GT(itemsDropped(), itemsBefore);
    }
}

TEST_F(ChickenTest, ABlowFarBeyondTheHealthKillsAHangingBalloonChicken) {
    TestGun* gun = makeGun();
    ChickenBalloon* balloon = makeBalloon(0);
    frame();
    const int scoreBefore = player()->_score.get();
    shoot(gun, balloon, 1100);
    frames(2);
    EXPECT_EQ(scoreBefore + 5000, player()->_score.get());
    EXPECT_EQ(nullptr, controller()->waveLayer->_firstChild);
}

TEST_F(ChickenTest, PopsSoundHigherStageByStage) {
    const float ratios[] = {0.75f, 1.0625f, 1.375f, 1.6875f};
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_FLOAT_EQ(ratios[stage], 1.0f + ChickenBalloon::popPitch(stage));
    }
}

// With no balloon left the chicken falls at 100 units per second to a tenth
// of the view below its bottom edge and leaves without points.
TEST_F(ChickenTest, AFallingChickenThatIsNotShotLeavesWithoutPoints) {
    TestGun* gun = makeGun();
    ChickenBalloon* balloon = makeBalloon(4);
    frame();
    shoot(gun, balloon, 150);
    frame();
    ASSERT_EQ(ChickenBalloon::MAXSTAGE, balloon->_enemyStage);
    EXPECT_TRUE(balloon->_motion->_bKillWhenDone);
    const auto* fall = dynamic_cast<const AnimatorMoveTo*>(balloon->_motion->_firstChild);
    ASSERT_NE(nullptr, fall);
    EXPECT_FLOAT_EQ(-360.0f, fall->_posTo.y);
    EXPECT_FLOAT_EQ(50.0f, fall->_posTo.x);
    const int scoreBefore = player()->_score.get();
    // 480 units at 100 per second.
    frames(110);
    EXPECT_EQ(nullptr, controller()->waveLayer->_firstChild);
    EXPECT_EQ(nullptr, controllerOf(*client)->waveLayer->_firstChild);
    EXPECT_EQ(scoreBefore, player()->_score.get());
}

TEST_F(ChickenTest, BalloonChickensDropEggsFromBelowTheChicken) {
    ChickenBalloon* balloon = makeBalloon(0);
    frame();
    as(server.get(), [&] { balloon->attack(10.0f, 100.0f, 0.0f, 0); });
    ASSERT_EQ(1u, eggsOf(*server).size());
    EXPECT_EQ(10.0f, eggsOf(*server).front()->position.x);
    EXPECT_EQ(60.0f, eggsOf(*server).front()->position.y);
    frame();
    for (const NetRole* role :
         {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        ASSERT_EQ(1u, eggsOf(*role).size());
        const Egg* egg = eggsOf(*role).front();
        EXPECT_NEAR(10.0f, egg->position.x, 0.1f);
        EXPECT_NEAR(0.0f, egg->_velocity.x, 1e-3f);
        EXPECT_LT(egg->_velocity.y, 0.0f);
    }
}

// Bursts of four eggs 0.25 s apart, 3 s from the last egg of a burst to the
// first of the next, laid backwards from 30 units behind the centre.
TEST_F(ChickenTest, EggShipsLayBurstsOfFourBigEggsBackwards) {
    buildInWave<EggShip>([](EggShip& s) {
        s.construct();
        s._motion->setOutput(0.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    });
    std::map<int, double> launched;
    for (int i = 0; i < 170; ++i) {
        frame();
        for (Egg* egg : eggsOf(*server)) {
            if (launched.count(egg->objectUID)) continue;
            launched[egg->objectUID] = time;
            EXPECT_NEAR(-30.0f + FRAME * -200.0f, egg->position.x, 12.0f);
            EXPECT_FLOAT_EQ(-200.0f, egg->_velocity.x);
            EXPECT_NEAR(0.0f, egg->_velocity.y, 1e-3f);
            EXPECT_EQ(findEggSkin(3), egg->skin);
        }
    }
    std::vector<double> times;
    for (const auto& entry : launched) times.push_back(entry.second);
    ASSERT_EQ(8u, times.size());
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        if (i % 4 == 0) {
            EXPECT_NEAR(3.0, gap, 0.1);
        } else {
            EXPECT_NEAR(0.25, gap, 0.06);
        }
    }
}

TEST_F(ChickenTest, ChickenEggsFallStraightDownAtTheSameSpeedOnEveryPeer) {
    Chicken* chicken = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
    frame();
    for (int i = 0; i < 10; ++i) as(server.get(), [&] { chicken->attack(-40.0f, 50.0f, 0.0f, 0); });
    frame();
    const std::vector<Egg*> eggs = eggsOf(*server);
    ASSERT_EQ(10u, eggs.size());
    for (const Egg* egg : eggs) {
        const Egg* copy = mirror<Egg>(*client, egg);
        ASSERT_NE(nullptr, copy);
        EXPECT_NEAR(kPi * -0.5f, egg->_heading, 1e-5f);
        EXPECT_NEAR(0.0f, egg->_velocity.x, 1e-3f);
        EXPECT_GE(-egg->_velocity.y, 50.0f);
        EXPECT_LT(-egg->_velocity.y, 100.0f);
        EXPECT_FLOAT_EQ(egg->_velocity.y, copy->_velocity.y);
        EXPECT_EQ(findEggSkin(0), egg->skin);
    }
    EXPECT_TRUE(server->netRandom == client->netRandom);
}

TEST_F(ChickenTest, TheSpecialBodyStaysWhateverSkinComesLater) {
    Chicken* chicken = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
    frame();
    Chicken* copy = mirror<Chicken>(*client, chicken);
    chicken->_skinEnum = Chicken::SPECIAL_SKIN;
    copy->_skinEnum = Chicken::SPECIAL_SKIN;
    as(server.get(), [&] { chicken->setSkin(3); });
    frame();
    for (const Chicken* c : {chicken, copy}) EXPECT_EQ(Chicken::SPECIAL_SKIN, c->_skinEnum);
    as(server.get(), [&] {
        copy->_skinEnum = 0;
        chicken->_skinEnum = 0;
        chicken->setSkin(6);
    });
    frame();
    for (const Chicken* c : {chicken, copy}) EXPECT_EQ(6, c->_skinEnum);
}

TEST_F(ChickenTest, PowerUpChancesGrowWithTheCampaign) {
    for (float progress : {0.0f, 1.0f}) {
        controller()->gameProgress = progress;
        Chicken* chicken = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
        EXPECT_FLOAT_EQ(progress == 0.0f ? 1.0f / 45.0f : 1.0f / 30.0f,
                        chicken->_dropChance[DROP_ATOM]);
        EXPECT_FLOAT_EQ(progress == 0.0f ? 1.0f / 50.0f : 1.0f / 30.0f,
                        chicken->_dropChance[DROP_GIFT]);
    }
}

// A hit jolts the body unless it is lethal.
TEST_F(ChickenTest, OnlyNonLethalHitsJoltTheChicken) {
    Chicken* chicken = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
    as(server.get(), [&] { chicken->hit(0.0f, 0.0f, 0.0f, true); });
    EXPECT_EQ(0.0f, chicken->_hitBounce.value);
    as(server.get(), [&] { chicken->hit(0.0f, 0.0f, 0.0f, false); });
    EXPECT_EQ(8.0f, chicken->_hitBounce.value);
    frames(10);
    EXPECT_EQ(0.0f, chicken->_hitBounce.value);
}

// Cosmetic work runs on client copies only: wing frames, and the death's
// smoke with, on high detail only, a feather.
TEST_F(ChickenTest, OnlyClientsAnimateWingsAndShowTheDeathFeatherOnHighDetail) {
    TestGun* gun = makeGun();
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        global->_settings.detail = detail;
        Chicken* chicken = buildInWave<Chicken>([](Chicken& c) { c.construct(); });
        frames(2);
        Chicken* copy = mirror<Chicken>(*client, chicken);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(nullptr, chicken->_wings.skin);
        EXPECT_NE(nullptr, copy->_wings.skin);
        JexBase* effects = controllerOf(*client)->topEffectLayer;
        as(client, [&] { effects->releaseAllChildren(); });
        shoot(gun, chicken, 100000);
        frame();
        int smoke = 0;
        int feathers = 0;
        for (BasicLink* node = effects->_firstChild; node; node = node->_next) {
            if (dynamic_cast<Smoke*>(node)) ++smoke;
            if (dynamic_cast<EffectFeather*>(node)) ++feathers;
        }
        EXPECT_EQ(1, smoke);
        EXPECT_EQ(detail, feathers);
        EXPECT_EQ(nullptr, controller()->topEffectLayer->_firstChild);
    }
}

// ---- the wandering chicken -------------------------------------------------------------

// The players of a game and which of them are out of lives.
struct WanderCase {
    const char* name;
    std::vector<const char*> players;
    std::vector<bool> outOfLives;
};

class WandererTest : public EnemySession, public testing::WithParamInterface<WanderCase> {
protected:
    static constexpr int LEGS = 10;

    WandererTest() {
        playerNames = GetParam().players;
        if (playerNames.size() != 1) gameType = NetHost::GAME_LAN;
    }

    // The server's ships, in the order of the records.
    std::vector<PlayerObject*> ships() const {
        std::vector<PlayerObject*> found;
        for (BasicLink* node = rootOf(*server)->playerInfoList->_firstChild; node;
             node = node->_next) {
            found.push_back(static_cast<PlayerInfo*>(node)->ship());
        }
        return found;
    }

    // Ship k's spot for leg n: the spots change from leg to leg, so that
    // every leg is a flight of its own, and the ships stay apart.
    static Vec3 spot(size_t k, int n) {
        static const Vec3 spots[] = {Vec3(-250.0f, -200.0f, 0.0f), Vec3(250.0f, -100.0f, 0.0f),
                                     Vec3(0.0f, -250.0f, 0.0f), Vec3(-100.0f, -50.0f, 0.0f)};
        return spots[(size_t(n) + 2 * k) % 4];
    }

    // The ships stand there at once, whichever object ticks first.
    void placeShips(int n) {
        const std::vector<PlayerObject*> all = ships();
        for (size_t k = 0; k < all.size(); ++k)
            all[k]->_refPosition = all[k]->position = spot(k, n);
    }
};

// Each leg the server adds ends at the ship of a randomly picked player
// with lives; a pick that is out of lives gives a random point within 90 %
// of the 800 x 600 view around its centre.
TEST_P(WandererTest, NewLegsEndAtThePickedPlayersShipOrAtARandomPoint) {
    const WanderCase& c = GetParam();
    const std::vector<PlayerObject*> all = ships();
    ASSERT_EQ(c.outOfLives.size(), all.size());
    // A spawning ship still flies in by itself; a playing one stands where
    // it is put.
    const auto playing = [&] {
        for (const PlayerObject* ship : all)
            if (ship->state != PlayerObject::SHIP_PLAYING) return false;
        return true;
    };
    for (int i = 0; i < 200 && !playing(); ++i) frame();
    ASSERT_TRUE(playing());
    for (size_t k = 0; k < all.size(); ++k) all[k]->getOwner()->_bOutOfLives = c.outOfLives[k];
    placeShips(0);
    frame();
    auto* chicken = buildInWave<ChickenWanderer>([](ChickenWanderer& w) {
        w.construct();
        w._motion->setOutput(0.0f, 150.0f, 0.0f, 0.0f, 0.0f);
    });
    // Only its flight counts here: it passes through the ships unharmed.
    for (BasicLink* node = chicken->_hitCircles._firstChild; node; node = node->_next)
        static_cast<HitCircle*>(node)->_bActive = false;
    const int chickenUID = chicken->objectUID;

    std::vector<int> atShip(all.size());
    int atRandomPoint = 0;
    std::set<int> legs;
    for (int i = 0; i < 10000 && int(legs.size()) < LEGS; ++i) {
        frame();
        ASSERT_EQ(chicken, server->tryFindObject(chickenUID));
        const auto* leg = dynamic_cast<const AnimatorPath*>(
            static_cast<const JexBase*>(chicken->_motion->_firstChild));
        if (!leg || !legs.insert(leg->objectUID).second) continue;
        // The leg runs from where the chicken was to its target.
        const Vec3 end = leg->_path.evaluateNormalized(1.0f, nullptr);
        bool bShip = false;
        for (size_t k = 0; k < all.size(); ++k) {
            const Vec3& at = all[k]->position;
            if (std::hypot(end.x - at.x, end.y - at.y) > 0.01f) continue;
            EXPECT_FALSE(c.outOfLives[k]) << "leg " << legs.size() << " ends at ship " << k;
            ++atShip[k];
            bShip = true;
        }
        if (!bShip) {
            EXPECT_LE(std::fabs(end.x), 0.9f * 400.0f);
            EXPECT_LE(std::fabs(end.y), 0.9f * 300.0f);
            ++atRandomPoint;
        }
        placeShips(int(legs.size()));
    }
    ASSERT_EQ(LEGS, int(legs.size()));

    int live = 0;
    for (bool bOut : c.outOfLives) live += bOut ? 0 : 1;
    const bool bAnyOut = live < int(all.size());
    const int atShips = LEGS - atRandomPoint;
    if (live == 0) {
        EXPECT_EQ(0, atShips);
    } else if (!bAnyOut) {
        EXPECT_EQ(LEGS, atShips);
    } else {
        // A pick of the player out of lives sends the chicken to a random
        // point although another player still flies.
        EXPECT_GT(atShips, 0);
        EXPECT_GT(atRandomPoint, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, WandererTest,
    testing::Values(WanderCase{"OnePlayerWithLives", {"Ann"}, {false}},
                    WanderCase{"OnePlayerOutOfLives", {"Ann"}, {true}},
                    WanderCase{"TwoPlayersWithLives", {"Ann", "Bob"}, {false, false}},
                    WanderCase{"OneOfTwoPlayersOutOfLives", {"Ann", "Bob"}, {true, false}}),
    [](const testing::TestParamInfo<WanderCase>& info) { return std::string(info.param.name); });

// A wandering chicken in a solo game whose player is out of lives, so that
// every leg heads for a random point; only its flight counts here, so its hit
// circles are off.
class WandererFlightTest : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        if (HasFatalFailure()) return;
        player()->_bOutOfLives = true;
        chicken = buildInWave<ChickenWanderer>([](ChickenWanderer& w) {
            w.construct();
            w._motion->setOutput(0.0f, 150.0f, 0.0f, 0.0f, 0.0f);
        });
        for (BasicLink* node = chicken->_hitCircles._firstChild; node; node = node->_next)
            static_cast<HitCircle*>(node)->_bActive = false;
    }

    // The server's leg that the chicken flies now, or null.
    const AnimatorPath* currentLeg() const {
        return dynamic_cast<const AnimatorPath*>(
            static_cast<const JexBase*>(chicken->_motion->_firstChild));
    }

    ChickenWanderer* chicken = nullptr;
};

// A random point takes its y from the first of its two draws and its x from
// the second. The draws come from the process-wide generator, seeded here;
// the pick of a player takes one draw before them.
TEST_F(WandererFlightTest, RandomPointDrawsYThenX) {
    constexpr unsigned kSeed = 20261224;
    const auto draw = [] { return float(std::rand() & 0xFFFF) / 65536.0f; };
    std::srand(kSeed);
    std::rand();
    const float first = draw();
    const float second = draw();
    ASSERT_GT(std::fabs(first - second), 0.1f) << "the seed must tell the two draws apart";
    ASSERT_EQ(nullptr, currentLeg());

    as(server.get(), [&] {
        std::srand(kSeed);
        chicken->tick(time, 0.0);
    });
    const AnimatorPath* leg = currentLeg();
    ASSERT_NE(nullptr, leg);
    const Vec3 end = leg->_path.evaluateNormalized(1.0f, nullptr);
    EXPECT_NEAR((1.8f * first - 0.9f) * 300.0f, end.y, 1e-3f);
    EXPECT_NEAR((1.8f * second - 0.9f) * 400.0f, end.x, 1e-3f);
}

// The first leg starts where the wave put the chicken's motion: the leg goes
// in before the chicken has moved there from the spot it was made at.
TEST_F(WandererFlightTest, FirstLegStartsWhereTheWavePutTheChicken) {
    frame();
    const AnimatorPath* leg = currentLeg();
    ASSERT_NE(nullptr, leg);
    const Vec3 start = leg->_path.evaluateNormalized(0.0f, nullptr);
    EXPECT_NEAR(0.0f, start.x, 1e-3f);
    EXPECT_NEAR(150.0f, start.y, 1e-3f);
}

// The server starts each new leg in the same frame as the client, which
// receives it before it ticks: the two copies fly together through every leg
// and every turn from one leg to the next. A frame moves the chicken 5 units;
// the client's legs differ from the server's only by the 16-bit floats that
// carry their points.
TEST_F(WandererFlightTest, ServerAndClientFlyTogetherFrameByFrame) {
    std::set<int> legs;
    for (int i = 0; i < 600; ++i) {
        frame();
        const auto* copy = mirror<ChickenWanderer>(*client, chicken);
        ASSERT_NE(nullptr, copy) << "frame " << i;
        if (const AnimatorPath* leg = currentLeg()) legs.insert(leg->objectUID);
        EXPECT_NEAR(chicken->position.x, copy->position.x, 0.5f) << "frame " << i;
        EXPECT_NEAR(chicken->position.y, copy->position.y, 0.5f) << "frame " << i;
    }
    EXPECT_GE(legs.size(), 5u);
}

}  // namespace
