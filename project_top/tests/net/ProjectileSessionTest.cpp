#include <gtest/gtest.h>

#include <vector>

#include "enemies/Chicken.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/DropKind.h"
#include "game/AnimatorSequence.h"
#include "game/HitCircle.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"

namespace {

class ProjectileSessionTest : public EnemySession {
protected:
    static std::vector<int32_t> uidsIn(const JexBase* layer) {
        std::vector<int32_t> uids;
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
    as(server.get(), [&] { ship->setWeapon(Weapon::ION_BLASTER, 10); });
    Chicken* chicken = buildInWave<Chicken>([](Chicken& c) {
        c.construct();
        c._motion->setOutput(0.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    });
    for (int kind = 0; kind < DROP_KIND_COUNT; ++kind) chicken->setDrop(kind, 0.0f, 0);
    chicken->setDrop(DROP_GOLDCOIN, 1.0f, 1);
    const int32_t chickenUID = chicken->objectUID;
    frames(2);
    ASSERT_NE(nullptr, client->tryFindObject(chickenUID));

    as(server.get(), [&] { ship->weapon()->fire(0.0f, -100.0f, 0.0f); });
    const std::vector<int32_t> volley = uidsIn(controller()->playerShotLayer);
    ASSERT_EQ(5u, volley.size());
    frame();
    EXPECT_EQ(volley, uidsIn(controllerOf(*client)->playerShotLayer));
    expectEveryPeerAgrees();

    for (int i = 0; i < 40 && server->tryFindObject(chickenUID); ++i) frame();
    frame();
    EXPECT_EQ(nullptr, server->tryFindObject(chickenUID));
    EXPECT_EQ(nullptr, client->tryFindObject(chickenUID));
    EXPECT_EQ(1, controller()->waveStats.enemiesKilled.get());
    EXPECT_EQ(1, controllerOf(*client)->waveStats.enemiesKilled.get());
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
    auto* circle = static_cast<HitCircle*>(ship->_hitCircles._firstChild);
    circle->_bActive = true;
    circle->_center = coin->position;
    frames(3);
    EXPECT_EQ(nullptr, server->tryFindObject(items.front()));
    EXPECT_EQ(nullptr, client->tryFindObject(items.front()));
    for (const NetRole* role :
         {static_cast<const NetRole*>(server.get()), static_cast<const NetRole*>(client)}) {
        EXPECT_EQ(1, rootOf(*role)->gameController->waveStats.coinsCollected.get());
        EXPECT_EQ(score + 10000, playerOf(*role)->_score.get());
    }
    expectEveryPeerAgrees();
}

}  // namespace
