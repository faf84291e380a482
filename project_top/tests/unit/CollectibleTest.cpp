/*
 * Checks coins, food, gifts and atoms on a server and a client that run side by side. One plain
 * test drives the coin's static bounce step from a table; the rest share a fixture that creates an
 * item on the server, places it in the collectible layer and runs frames until movement and
 * touches have taken effect. A touch is arranged by dropping the item at the centre of the ship's
 * circle. Table rows reuse one session, so scores and counters are compared with values read just
 * before each drop, and most results are checked on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleFood.h"
#include "enemies/CollectibleGift.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"

namespace {

// The bouncing drop law's server step: side edges at ±400 turn outward
// motion back, the floor line at -250 sends a falling item up at half its
// speed, and an item bouncing up slower than 50 ends.
TEST(CoinBounceTest, SidesTurnOutwardMotionAndTheFloorHalvesTheSpeed) {
    struct Case {
        const char* name;
        Vec3 where;
        Vec3 velocity;
        bool bBounced;
        bool bStopped;
        Vec3 after;
    };
    // The floor halves the sideways speed as well: (40, -100) becomes (20, 50), which goes on
    // because 50 is not below the limit, while -99 gives 49.5 and stops. In the corner both rules
    // apply in one call: x turns from -60 to 60 and is halved to 30, and y goes from -300 to 150.
    // Exactly 400 still counts as inside.
    const Case cases[] = {
        {"inside", {0, 0, 0}, {-30, -80, 0}, false, false, {-30, -80, 0}},
        {"past the right edge going out", {401, 0, 0}, {30, 10, 0}, true, false, {-30, 10, 0}},
        {"past the right edge coming back", {401, 0, 0}, {-30, 10, 0}, false, false, {-30, 10, 0}},
        {"past the left edge going out", {-401, 0, 0}, {-30, 10, 0}, true, false, {30, 10, 0}},
        {"on the edge", {400, 0, 0}, {30, 10, 0}, false, false, {30, 10, 0}},
        {"floor at 100 going down", {0, -251, 0}, {40, -100, 0}, true, false, {20, 50, 0}},
        {"floor slower than 100", {0, -251, 0}, {40, -99, 0}, true, true, {20, 49.5f, 0}},
        {"floor going up", {0, -251, 0}, {40, 60, 0}, false, false, {40, 60, 0}},
        {"corner", {-420, -260, 0}, {-60, -300, 0}, true, false, {30, 150, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 velocity = c.velocity;
        // Starts as false for each row, so a stop reported by an earlier row cannot carry over.
        bool bStopped = false;
        // The call rewrites velocity in place, so it has to come before the checks on x and y.
        EXPECT_EQ(c.bBounced, CollectibleCoin::bounce(c.where, velocity, bStopped));
        EXPECT_EQ(c.bStopped, bStopped);
        EXPECT_FLOAT_EQ(c.after.x, velocity.x);
        EXPECT_FLOAT_EQ(c.after.y, velocity.y);
    }
}

class CollectibleTest : public EnemySession {
protected:
    PlayerObject* ship() const { return player()->ship(); }

    // The ship's main circle, taking part in tests.
    HitCircle* shipCircle() const {
        // The cast is unchecked: the ship must hold at least one circle. Each call also switches
        // the circle on again, which undoes a test that switched it off for one row.
        auto* circle = static_cast<HitCircle*>(ship()->_hitCircles._firstChild);
        circle->_bActive = true;
        return circle;
    }

    // An item made the way creators make them, at the point; meant for a
    // player when one is given.
    template <class Item, class Construct>
    Item* drop(Construct construct, PlayerInfo* meantFor = nullptr) {
        // The returned pointer is good only while the item lives. A test that expects the item to
        // be taken reads its objectUID before running frames and looks it up by that afterwards.
        auto* item = new Item;
        // The item is registered before it is constructed and joins the layer last, when its type,
        // place and intended player are already set.
        as(server.get(), [&] {
            server->registerObject(item, 0);
            construct(*item);
            item->netCallPostReplicate();
            item->netCallPostCreate();
            if (meantFor) item->setMeantFor(meantFor);
            controller()->collectibleLayer->netAddChild(item);
        });
        return item;
    }

    CollectibleCoin* coinAt(int type, const Vec3& at) {
        // Only x and y of the point are used; z is passed as 0.
        return drop<CollectibleCoin>([&](CollectibleCoin& c) { c.construct(type, at.x, at.y, 0); });
    }
    CollectibleFood* foodAt(int type, const Vec3& at) {
        return drop<CollectibleFood>([&](CollectibleFood& f) { f.construct(type, at.x, at.y, 0); });
    }

    bool existsEverywhere(int32_t uid) const {
        return server->tryFindObject(uid) && client->tryFindObject(uid);
    }
    // Not the opposite of existsEverywhere: when just one side still holds the object, both return
    // false. A test that wants the two sides to agree has to check both.
    bool goneEverywhere(int32_t uid) const {
        return !server->tryFindObject(uid) && !client->tryFindObject(uid);
    }

    // Runs a frame after the change, so the session has stepped with the new weapon before an item
    // is dropped.
    void arm(int type, int level) {
        as(server.get(), [&] { ship()->setWeapon(type, level); });
        frame();
    }

    PlayerInfo* clientPlayer() const { return playerOf(*client); }
};

// Types come from peers: a value outside the kind's range fails the packet.
TEST_F(CollectibleTest, ATypeFromAPeerOutOfRangeFailsThePacket) {
    struct Case {
        int value;
        bool bFails;
    };
    // The rows sit on both sides of each limit: 0 and 2 are accepted, -1 and 3 are refused.
    for (const Case c : {Case{-1, true}, Case{0, false}, Case{2, false}, Case{3, true}}) {
        Packet in(0, -1);
        int value = c.value;
        // The raw value is written without a range check and the packet is then rewound, so the
        // ranged read below meets exactly what a peer could have sent.
        in.doInt(value);
        in.rewindToRead();
        // Starts at a value other than 0, so that finding 0 after a failed read proves the
        // serializer reset it.
        int32_t read = 7;
        CallArg::Index<CollectibleCoin::TYPE_COUNT>::serialize(in, read);
        EXPECT_EQ(c.bFails, in.failed()) << c.value;
        if (c.bFails) {
            EXPECT_EQ(0, read);
        }
    }
}

TEST_F(CollectibleTest, CoinTypesSetTheirValueColourAndSize) {
    struct Case {
        int type;
        int points;
        UColor colour;
        float scale;
    };
    const Case cases[] = {{0, 100, UColor(206, 101, 4, 255), 0.6f},
                          {1, 1000, UColor(192, 192, 192, 255), 0.8f},
                          {2, 10000, UColor(250, 209, 86, 255), 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Read before the drop, because the counter keeps growing from row to row.
        const int spawned = controller()->waveStats.coinsSpawned.get();
        CollectibleCoin* coin = coinAt(c.type, Vec3(0.0f, 100.0f, 0.0f));
        frame();
        const auto* copy = mirror<CollectibleCoin>(*client, coin);
        ASSERT_NE(nullptr, copy);
        // The same checks run on the server's coin and the client's copy. The cast gives both list
        // entries one type, which the braced list needs.
        for (const CollectibleCoin* each : {static_cast<const CollectibleCoin*>(coin), copy}) {
            EXPECT_EQ(c.points, each->_points);
            EXPECT_EQ(c.colour.toWord(), each->color.toWord());
            EXPECT_FLOAT_EQ(c.scale, each->scale.x);
            // Only a range is checked, so neither the direction nor the exact speed of a new coin
            // is fixed here.
            const float speed = std::hypot(each->_velocity.x, each->_velocity.y);
            EXPECT_GE(speed, 90.0f);
            EXPECT_LE(speed, 310.0f);
        }
        EXPECT_EQ(spawned + 1, controller()->waveStats.coinsSpawned.get());
    }
}

// The first live primary circle of a ship takes the item, once; an item
// meant for another player waits for that player, unless the player is gone.
TEST_F(CollectibleTest, TouchesFollowThePrimaryCircleAndThePlayerTheItemIsMeantFor) {
    enum Setup { FREE, NOT_PRIMARY, DORMANT_SHIP, MEANT_FOR_ME, MEANT_FOR_OTHER, OTHER_GONE };
    struct Case {
        const char* name;
        Setup setup;
        bool bTouched;
    };
    const Case cases[] = {
        {"free", FREE, true},
        {"not primary", NOT_PRIMARY, false},
        {"dormant ship", DORMANT_SHIP, false},
        {"meant for the player", MEANT_FOR_ME, true},
        {"meant for another", MEANT_FOR_OTHER, false},
        {"meant for one who left", OTHER_GONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switches the ship's circle back on after the row that turned it off.
        HitCircle* circle = shipCircle();
        ship()->_bDormant = c.setup == DORMANT_SHIP;
        // An orbiter of the player's: a circle in the ships' list that is not
        // a ship's main circle, standing where the ship's would.
        GameObject orbiter;
        orbiter._owner.set(player());
        HitCircle orbiterCircle;
        orbiterCircle._holder.set(&orbiter);
        orbiterCircle._radius = circle->_radius;
        orbiterCircle._center = circle->_center;
        // With the ship's own circle off, the orbiter's circle is the one left to overlap the
        // coin. If the ship's circle stayed on, it would take the coin and the row would show
        // nothing about orbiters.
        if (c.setup == NOT_PRIMARY) {
            circle->_bActive = false;
            controller()->shipCircles.addChild(new ObjectRefNode(&orbiterCircle));
        }
        // Held by a unique_ptr so that one row can destroy this player while the coin still refers
        // to it.
        auto other = std::make_unique<PlayerInfo>();
        PlayerInfo* meantFor = c.setup == MEANT_FOR_ME ? player() : nullptr;
        const int score = player()->_score.get();
        const int collected = controller()->waveStats.coinsCollected.get();
        CollectibleCoin* coin = coinAt(1, circle->_center);
        // Both rows point the coin at the other player. The reset two lines further down then ends
        // that player before any frame runs, and the coin is expected to be free for anyone again.
        if (c.setup == MEANT_FOR_OTHER || c.setup == OTHER_GONE) coin->_meantFor.set(other.get());
        if (meantFor) coin->_meantFor.set(meantFor);
        if (c.setup == OTHER_GONE) other.reset();
        // Read now, because a coin that is touched is gone after the frames.
        const int32_t uid = coin->objectUID;
        frames(2);
        EXPECT_EQ(c.bTouched, goneEverywhere(uid));
        EXPECT_EQ(!c.bTouched, existsEverywhere(uid));
        // A coin of type 1 is worth 1000 points.
        const int paid = c.bTouched ? 1000 : 0;
        EXPECT_EQ(score + paid, player()->_score.get());
        EXPECT_EQ(score + paid, clientPlayer()->_score.get());
        EXPECT_EQ(collected + (c.bTouched ? 1 : 0), controller()->waveStats.coinsCollected.get());
        EXPECT_EQ(collected + (c.bTouched ? 1 : 0),
                  controllerOf(*client)->waveStats.coinsCollected.get());
        ship()->_bDormant = false;
        // A coin that was not taken still lies on the ship's circle, and the next row would
        // collect it and spoil its score. The layer is emptied and two frames are run before that
        // row reads its starting values.
        as(server.get(), [&] { controller()->collectibleLayer->netReleaseChildren(); });
        frames(2);
    }
}

// Food adds its units to the player's food, which turns into a missile at
// 50; the statistics count units, not items.
TEST_F(CollectibleTest, FoodFeedsThePlayerAndFiftyUnitsMakeAMissile) {
    struct Case {
        int type;
        int foodBefore;
        int foodAfter;
        int missilesGained;
        int points;
    };
    // Type 1 feeds 10 units: from 10 the food goes to 20, but from 40 it reaches 50, so the food
    // drops to 0 and one missile is added. Type 8 feeds 5, so 30 becomes 35 and 45 also ends as a
    // missile.
    const Case cases[] = {{0, 0, 1, 0, 100},     {1, 10, 20, 0, 1000}, {5, 20, 22, 0, 1600},
                          {8, 30, 35, 0, 12800}, {1, 40, 0, 1, 1000},  {8, 45, 0, 1, 12800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each row sets its own starting food, since the amount left by the row before would shift
        // the result.
        as(server.get(), [&] { player()->setFood(c.foodBefore); });
        frame();
        const int missiles = player()->_superWeaponCount.get();
        const int spawned = controller()->waveStats.foodSpawned.get();
        const int collected = controller()->waveStats.foodCollected.get();
        CollectibleFood* food = foodAt(c.type, shipCircle()->_center);
        // The points are checked before the frames run, while the item still exists.
        EXPECT_EQ(c.points, food->_points);
        const int32_t uid = food->objectUID;
        frames(2);
        EXPECT_TRUE(goneEverywhere(uid));
        for (const PlayerInfo* record : {player(), clientPlayer()}) {
            EXPECT_EQ(c.foodAfter, record->_food.get());
            EXPECT_EQ(missiles + c.missilesGained, record->_superWeaponCount.get());
        }
        // These are the units each type feeds, matching the difference between foodAfter and
        // foodBefore in rows without a missile. The counters grow by the full amount even when the
        // food itself falls back to 0.
        const int units = c.type == 1 ? 10 : (c.type == 8 ? 5 : (c.type == 5 ? 2 : 1));
        EXPECT_EQ(spawned + units, controller()->waveStats.foodSpawned.get());
        EXPECT_EQ(collected + units, controller()->waveStats.foodCollected.get());
        EXPECT_EQ(collected + units, controllerOf(*client)->waveStats.foodCollected.get());
    }
}

// Gifts switch the weapon or, for the weapon the ship carries, raise its
// level; atoms raise the level. Reaching level 20 earns "Max power!"
// (100000 points); the switch pays 1000 × (type + 1), "Firepower" 1000 +
// 100 × the new level.
TEST_F(CollectibleTest, GiftsAndAtomsRaiseThePowerLevelWithTheirBonuses) {
    struct Case {
        const char* name;
        int giftType;  // -1 for an atom
        int weapon;
        int level;
        int weaponAfter;
        int levelAfter;
        int bonusPoints;
    };
    // An atom at 19 pays 1000 + 100 × 20 = 3000 plus the 100000 for reaching 20; at 20 it pays
    // 1000 + 100 × 21 = 3100 and no second maximum bonus. A matching gift of type 6 pays 1000 × 7
    // = 7000. A different gift keeps the level, so a switch at 19 stays at 19 and earns only its
    // 2000.
    const Case cases[] = {
        {"atom at 19", -1, ION_BLASTER, 19, ION_BLASTER, 20, 3000 + 100000},
        {"atom at 20", -1, NEUTRON_GUN, 20, NEUTRON_GUN, 21, 3100},
        {"atom at 25", -1, ION_BLASTER, 25, ION_BLASTER, 26, 3600},
        {"same gift at 19", 0, ION_BLASTER, 19, ION_BLASTER, 20, 100000 + 1000},
        {"same gift at 20", 6, UTENSIL_POKER, 20, UTENSIL_POKER, 21, 7000},
        {"other gift at 12", 1, ION_BLASTER, 12, NEUTRON_GUN, 12, 2000},
        {"other gift at 19", 1, ION_BLASTER, 19, NEUTRON_GUN, 19, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Weapon and level are set anew for each row, because the row before has changed them.
        arm(c.weapon, c.level);
        const int score = player()->_score.get();
        const int collected = controller()->waveStats.powerupsCollected.get();
        const Vec3 at = shipCircle()->_center;
        if (c.giftType < 0) {
            drop<CollectibleAtom>([&](CollectibleAtom& a) { a.construct(at.x, at.y, 0); });
        } else {
            drop<CollectibleGift>(
                [&](CollectibleGift& g) { g.construct(c.giftType, at.x, at.y, 0); });
        }
        frames(2);
        for (const NetRole* role :
             {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
            const Weapon* weapon = playerOf(*role)->ship()->weapon();
            ASSERT_NE(nullptr, weapon);
            EXPECT_EQ(c.weaponAfter, weapon->_weaponType);
            EXPECT_EQ(c.levelAfter, weapon->_powerLevel);
            EXPECT_EQ(score + c.bonusPoints, playerOf(*role)->_score.get());
        }
        EXPECT_EQ(collected + 1, controller()->waveStats.powerupsCollected.get());
        // An empty layer also means the next row starts without a leftover item on the ship.
        EXPECT_EQ(0, controller()->collectibleLayer->countChildren());
    }
}

// Power-ups fall straight down at 50 to 100 units/s; above the top edge
// they are kept, below the bottom edge and out of view they end.
TEST_F(CollectibleTest, PowerUpsFallIntoViewAndEndBelowIt) {
    CollectibleGift* high =
        drop<CollectibleGift>([](CollectibleGift& g) { g.construct(3, 100.0f, 400.0f, 0.0f); });
    CollectibleAtom* low =
        drop<CollectibleAtom>([](CollectibleAtom& a) { a.construct(-100.0f, -330.0f, 0.0f); });
    // Both ids are taken before the frames, as the lower item is expected to end during them.
    const int32_t highUID = high->objectUID;
    const int32_t lowUID = low->objectUID;
    EXPECT_EQ(0.0f, high->_velocity.x);
    // Falling is negative y, so the slowest fall is the upper limit and the fastest the lower one.
    EXPECT_LE(high->_velocity.y, -50.0f);
    EXPECT_GE(high->_velocity.y, -100.0f);
    frames(3);
    EXPECT_TRUE(existsEverywhere(highUID));
    EXPECT_TRUE(goneEverywhere(lowUID));
    const auto* copy = mirror<CollectibleGift>(*client, high);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(UColor(0, 64, 255, 255).toWord(), copy->color.toWord());
    EXPECT_EQ(UColor(0, 128, 255, 255).toWord(), copy->_bow.color.toWord());
}

// On a client a gift shows its box and its bow frame for frame, and an atom
// its own frame, at the phase across every skin but the last, which repeats
// the first to close the cycle and never shows.
TEST_F(CollectibleTest, PowerUpsShowTheFrameOfTheirPhase) {
    CollectibleGift* gift =
        drop<CollectibleGift>([](CollectibleGift& g) { g.construct(2, 0.0f, 200.0f, 0.0f); });
    CollectibleAtom* atom =
        drop<CollectibleAtom>([](CollectibleAtom& a) { a.construct(100.0f, 200.0f, 0.0f); });
    // One frame brings both items to the client, where their copies are looked up.
    frame();
    auto* giftCopy = mirror<CollectibleGift>(*client, gift);
    auto* atomCopy = mirror<CollectibleAtom>(*client, atom);
    ASSERT_NE(nullptr, giftCopy);
    ASSERT_NE(nullptr, atomCopy);
    // Four skins of the gift's textures, six of the atom's.
    const struct {
        // Leaving out the last skin, the gift has three frames to show and the atom five. Phase
        // 0.5 gives 0.5 × 3 = 1.5, so frame 1, and 0.5 × 5 = 2.5, so frame 2; phase 0.9 gives 2.7
        // and 4.5, so frames 2 and 4.
        float phase;
        size_t giftFrame, atomFrame;
    } cases[] = {{0.1f, 0, 0}, {0.5f, 1, 2}, {0.9f, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // Set one frame short of the wanted phase, because the frame that follows moves the phase
        // on by its own length.
        giftCopy->_animPhase = c.phase - float(FRAME);
        atomCopy->_animPhase = c.phase - float(FRAME);
        frame();
        // Compares pointers: the copy has to show that very skin of its texture, and box and bow
        // must use the same index.
        EXPECT_EQ(giftCopy->_boxTexture->skins[c.giftFrame].get(), giftCopy->skin);
        EXPECT_EQ(giftCopy->_bowTexture->skins[c.giftFrame].get(), giftCopy->_bow.skin);
        EXPECT_EQ(atomCopy->_texture->skins[c.atomFrame].get(), atomCopy->skin);
    }
}

}  // namespace
