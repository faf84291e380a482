#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "bosses/BossChicken1.h"
#include "bosses/BossChicken2.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed2.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossUfo1.h"
#include "bosses/BossUfo2.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "support/BossSession.h"

namespace {

// Every boss against the player's ship in a game of a server and a client:
// the test's gun, owned by the player, shoots the boss at a steady rhythm
// while the boss flies, attacks and changes stage, and every peer must see
// the same objects, the same boss and the same end.
class BossFightTest : public BossSession {
protected:
    // The client's copy is where the server's is, or a frame ahead of it: a
    // client plays a path the server has just made in the frame it arrives,
    // one frame before the server's copy starts it. The bob goes on
    // meanwhile, by up to 2.5 units a frame.
    void expectSameBoss(int uid) {
        auto* onServer = dynamic_cast<Enemy*>(server->tryFindObject(uid));
        auto* onClient = dynamic_cast<Enemy*>(client->tryFindObject(uid));
        ASSERT_EQ(onServer == nullptr, onClient == nullptr);
        if (!onServer) return;
        const Vec3 s = onServer->position;
        const Vec3 c = onClient->position;
        const float apart = std::min(std::hypot(s.x - c.x, s.y - c.y),
                                     std::hypot(s.x - clientBefore.x, s.y - clientBefore.y));
        EXPECT_LT(apart, 4.0f) << "server " << s.x << ", " << s.y << " client " << c.x << ", "
                               << c.y;
        EXPECT_EQ(onServer->_health, onClient->_health);
        EXPECT_EQ(onServer->state, onClient->state);
        clientBefore = c;
    }

    Vec3 clientBefore;
};

TEST_F(BossFightTest, EveryBossFightsAndDiesTheSameOnBothRoles) {
    struct Case {
        const char* name;
        std::function<Enemy*()> make;
        int totalHealth;
    };
    auto chicken = [&](auto* tag, float x) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [this, x] {
            return static_cast<Enemy*>(buildInWave<T>([x](T& b) { b.construct(x); }));
        };
    };
    auto constructed = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [this] { return static_cast<Enemy*>(buildInWave<T>([](T& b) { b.construct(); })); };
    };
    const Case cases[] = {
        {"chicken 1", chicken(static_cast<BossChicken1*>(nullptr), 0.0f), 50000},
        {"chicken 2", chicken(static_cast<BossChicken2*>(nullptr), -200.0f), 60000},
        {"chicken 3", chicken(static_cast<BossChicken3*>(nullptr), 300.0f), 40000},
        {"clothed 1", constructed(static_cast<BossChickenClothed1*>(nullptr)), 64000},
        {"clothed 2", constructed(static_cast<BossChickenClothed2*>(nullptr)), 122500},
        {"clothed 3", constructed(static_cast<BossChickenClothed3*>(nullptr)), 210000},
        {"saucer 1", constructed(static_cast<BossUfo1*>(nullptr)), 20000},
        {"saucer 2", constructed(static_cast<BossUfo2*>(nullptr)), 80000},
        {"saucer 3", constructed(static_cast<BossUfo3*>(nullptr)), 140000},
        {"saucer 4", constructed(static_cast<BossUfo4*>(nullptr)), 180000},
    };
    TestGun* gun = makeGun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* boss = c.make();
        const int uid = boss->objectUID;
        clientBefore = Vec3(1e6f, 1e6f, 0.0f);
        const int shot = c.totalHealth / 40 + 1;
        int framesWithShots = 0;
        bool alive = true;
        int fought = 0;
        for (; fought < 2000 && alive; ++fought) {
            const int i = fought;
            if (i > 40 && i % 5 == 0) shoot(gun, boss, shot);
            frame();
            expectEveryPeerAgrees();
            expectSameBoss(uid);
            if (HasFailure()) return;
            if (controllerOf(*client)->enemyShotLayer->_firstChild) ++framesWithShots;
            alive = server->tryFindObject(uid) != nullptr;
        }
        EXPECT_FALSE(alive);
        // Forty shots at the least, five frames apart.
        EXPECT_GT(fought, 200);
        frame();
        EXPECT_EQ(nullptr, client->tryFindObject(uid));
        EXPECT_GT(framesWithShots, 0);
        EXPECT_EQ(nullptr, controller()->enemyShotLayer->_firstChild);
        EXPECT_EQ(nullptr, controllerOf(*client)->enemyShotLayer->_firstChild);
        EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
        EXPECT_EQ(controller()->waveStats.enemiesKilled.get(),
                  controllerOf(*client)->waveStats.enemiesKilled.get());
    }
    EXPECT_GT(player()->_score.get(), 0);
}

}  // namespace
