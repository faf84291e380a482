/*
 * Follows shots, weapons and collectibles from the server to its clients. The first test takes one
 * chain from volley to kill to coin to score and compares both roles after each link. The second
 * builds a mixed scene on the server and lets another player join, whose copies must match
 * although he saw none of it happen. Objects are matched across roles by uid, since each role
 * holds its own instance, and changes to the server's objects are made under the server's role
 * before frames carry them over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "enemies/Chicken.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleGift.h"
#include "enemies/DropKind.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/WeaponUtensilPoker.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"

namespace {

class ProjectileSessionTest : public EnemySession {
protected:
    static std::vector<int32_t> uidsIn(const JexBase* layer) {
        std::vector<int32_t> uids;
        // Walks the layer from front to back, so comparing two results checks the order of the
        // objects as well as which ones there are.
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            uids.push_back(static_cast<JexBase*>(node)->objectUID);
        }
        return uids;
    }
};

// A level-10 volley from below kills a chicken on the server; the client
// holds the same shots, sees the same death and the same gold coin, and
// the coin pays once when the ship reaches it.
TEST_F(ProjectileSessionTest, AVolleyKillsAChickenAndItsCoinIsCollectedOnce) {
    PlayerObject* ship = player()->ship();
    as(server.get(), [&] { ship->setWeapon(ION_BLASTER, 10); });
    Chicken* chicken = buildInWave<Chicken>([](Chicken& c) {
        c.construct();
        // Fixes the chicken's motion output at x 0, y 100, straight above the point the volley is
        // fired from.
        c._motion->setOutput(0.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    });
    // All kinds are set to zero before the gold coin gets 1.0, so the death leaves exactly one
    // item and the test does not depend on chance.
    for (int kind = 0; kind < DROP_KIND_COUNT; ++kind) chicken->setDrop(kind, 0.0f, 0);
    chicken->setDrop(DROP_GOLDCOIN, 1.0f, 1);
    // Used for the lookups below, because the pointer must not be followed once the chicken has
    // died.
    const int32_t chickenUID = chicken->objectUID;
    frames(2);
    ASSERT_NE(nullptr, client->tryFindObject(chickenUID));

    as(server.get(), [&] { ship->weapon()->fire(0.0f, -100.0f, 0.0f); });
    const std::vector<int32_t> volley = uidsIn(controller()->playerShotLayer);
    // At level 10 one call to fire releases five shots.
    ASSERT_EQ(5u, volley.size());
    frame();
    EXPECT_EQ(volley, uidsIn(controllerOf(*client)->playerShotLayer));
    expectEveryPeerAgrees();

    // Ends as soon as the server has dropped the chicken, at the latest after 40 frames. The extra
    // frame below lets the client follow.
    for (int i = 0; i < 40 && server->tryFindObject(chickenUID); ++i) frame();
    frame();
    EXPECT_EQ(nullptr, server->tryFindObject(chickenUID));
    EXPECT_EQ(nullptr, client->tryFindObject(chickenUID));
    EXPECT_EQ(1, controller()->waveStats.enemiesKilled.get());
    EXPECT_EQ(1, controllerOf(*client)->waveStats.enemiesKilled.get());
    // One of the five shots counts as an impact, so the client's totals must end at five fired and
    // one impacted.
    EXPECT_EQ(1, controller()->waveStats.shotsImpacted.get());
    EXPECT_EQ(1, controllerOf(*client)->waveStats.shotsImpacted.get());
    EXPECT_EQ(5, controllerOf(*client)->waveStats.shotsFired.get());
    expectEveryPeerAgrees();

    const std::vector<int32_t> items = uidsIn(controller()->collectibleLayer);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(items, uidsIn(controllerOf(*client)->collectibleLayer));
    auto* coin = static_cast<CollectibleCoin*>(server->tryFindObject(items.front()));
    EXPECT_EQ(2, coin->_type);

    // The ship's main circle meets the coin where it flies.
    const int score = player()->_score.get();
    // The ship stays where it is; its first hit circle is switched on and laid over the coin
    // instead.
    auto* circle = static_cast<HitCircle*>(ship->_hitCircles._firstChild);
    circle->_bActive = true;
    circle->_center = coin->position;
    frames(3);
    EXPECT_EQ(nullptr, server->tryFindObject(items.front()));
    EXPECT_EQ(nullptr, client->tryFindObject(items.front()));
    for (const NetRole* role :
         {static_cast<const NetRole*>(server.get()), static_cast<const NetRole*>(client)}) {
        // Three frames passed with the circle on the coin, so a second pick-up would show here as
        // a count of 2 or as 20000 points.
        EXPECT_EQ(1, rootOf(*role)->gameController->waveStats.coinsCollected.get());
        EXPECT_EQ(score + 10000, playerOf(*role)->_score.get());
    }
    expectEveryPeerAgrees();
}

// A player who joins a running LAN game gets every projectile and item by
// the full-state copy: the values that travel and the ones derived again.
class LateJoinTest : public EnemySession {
protected:
    void SetUp() override {
        // Set before the base builds the session, so that the server and its first client start as
        // a LAN game. The late player is added with the same value.
        gameType = NetHost::GAME_LAN;
        EnemySession::SetUp();
    }

    // Makes an item on the server by hand. It is registered before construct runs, the two net
    // callbacks follow once its values are set, and it joins the layer last, fully built. The
    // whole sequence runs under the server's role.
    template <class Item, class Construct>
    Item* drop(Construct construct) {
        auto* item = new Item;
        as(server.get(), [&] {
            server->registerObject(item, 0);
            construct(*item);
            item->netCallPostReplicate();
            item->netCallPostCreate();
            controller()->collectibleLayer->netAddChild(item);
        });
        return item;
    }
};

TEST_F(LateJoinTest, AJoiningPeerReceivesShotsWeaponsAndItemsAsTheyAre) {
    PlayerObject* ship = player()->ship();
    // Fired before the weapon is swapped, so this shot stays first in the shot layer, where the
    // test picks it up again below.
    as(server.get(), [&] { ship->weapon()->fire(0.0f, -250.0f, 0.0f); });
    as(server.get(), [&] { ship->setWeapon(UTENSIL_POKER, 3); });
    frame();
    // Fetched after the swap, because the ship now holds another weapon object; the cast relies on
    // it being the poker.
    auto* poker = static_cast<WeaponUtensilPoker*>(ship->weapon());
    as(server.get(), [&] {
        poker->fire(0.0f, -200.0f, 0.0f);
        // The second shot brings the count to 2, a value the joining player can only learn from
        // the copied state.
        poker->fire(0.0f, -200.0f, 0.0f);
    });
    auto* coin = drop<CollectibleCoin>([](CollectibleCoin& c) { c.construct(1, 50, 100, 0); });
    auto* gift = drop<CollectibleGift>([](CollectibleGift& g) { g.construct(4, -50, 250, 0); });
    auto* atom = drop<CollectibleAtom>([&](CollectibleAtom& a) {
        a.construct(0, 250, 0);
        a.setMeantFor(player());
    });
    frames(2);

    MyClient* late = addClient("Bob", gameType);
    ASSERT_TRUE(joinAll());
    expectEveryPeerAgrees();
    const auto* pokerCopy = mirror<WeaponUtensilPoker>(*late, poker);
    ASSERT_NE(nullptr, pokerCopy);
    EXPECT_EQ(3, pokerCopy->_powerLevel);
    EXPECT_EQ(2, pokerCopy->_shotCount);
    // The ion shot has been speeding up for several frames; the copy, taken
    // in the last one, lags by one frame at most.
    const auto* shot = static_cast<BulletIonBlaster*>(
        static_cast<JexBase*>(controller()->playerShotLayer->_firstChild));
    const auto* shotCopy = mirror<BulletIonBlaster>(*late, shot);
    ASSERT_NE(nullptr, shotCopy);
    // The shot starts at 128 and gains 384 a second. Being more than five frames' gain above its
    // start, it is far enough along that a copy left at the starting speed would miss the
    // one-frame tolerance below.
    EXPECT_GT(shot->_speed, 128.0f + 5 * 384.0f * float(FRAME));
    EXPECT_NEAR(shot->_speed, shotCopy->_speed, 384.0f * float(FRAME) + 0.01f);
    EXPECT_EQ(100, shotCopy->damageAmount);

    const auto* coinCopy = mirror<CollectibleCoin>(*late, coin);
    ASSERT_NE(nullptr, coinCopy);
    EXPECT_EQ(1, coinCopy->_type);
    // Type 1 is worth 1000 points, against the 10000 paid for the type 2 coin in the test above.
    EXPECT_EQ(1000, coinCopy->_points);
    EXPECT_FLOAT_EQ(0.8f, coinCopy->scale.x);
    const auto* giftCopy = mirror<CollectibleGift>(*late, gift);
    ASSERT_NE(nullptr, giftCopy);
    EXPECT_EQ(4, giftCopy->_type);
    EXPECT_EQ(UColor(192, 255, 255, 255).toWord(), giftCopy->_bow.color.toWord());
    const auto* atomCopy = mirror<CollectibleAtom>(*late, atom);
    ASSERT_NE(nullptr, atomCopy);
    ASSERT_NE(nullptr, atomCopy->_meantFor.get());
    // Compared by uid because the copy must point to the late client's own object for that player,
    // not to the server's.
    EXPECT_EQ(player()->objectUID, atomCopy->_meantFor.get()->objectUID);
    EXPECT_NEAR(atom->_velocity.y, atomCopy->_velocity.y, 0.1f);
}

}  // namespace
