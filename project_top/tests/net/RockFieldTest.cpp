/*
 * Sends an asteroid field and a comet field of 60 rocks each through a server and a client and
 * compares the two worlds after each frame. The remote call runs local_spawn on both roles, where
 * the random values come from that role's own netRandom. Both roles therefore have to create
 * objects and take draws in the same order, since one extra draw on one side would shift those
 * after it. Some rocks are shot on the server along the way, so health and score are compared too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/Asteroid.h"
#include "enemies/Comet.h"
#include "enemies/EnemyGroupStream.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EnemySession.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kFieldSize = 60;

// Builds an asteroid field and a comet field in a body that runs on every
// peer, the way the controller's field generators do: every peer makes the
// same objects in the same order from the same shared draws.
class TestRockField : public GameObject {
    JEX_DECLARE_CLASS()

public:
    void spawn(int asteroidType);
    void local_spawn(int asteroidType);

private:
    // Both fields hang their group on the wave layer, which is what fieldsOver() watches. The
    // release times are set before the group is announced; a duration of 3.0 over 60 members gives
    // a spacing of 0.05 s.
    EnemyGroupStream* stream(double spacing) {
        auto* group = ReplicatedSpawn::make<EnemyGroupStream>();
        group->setRelease(0.0, spacing, spacing);
        ReplicatedSpawn::announce(group);
        playField()->waveLayer->netAddChild(group);
        return group;
    }

    void asteroidField(int type, float heading, float speedMin, float speedMax, double duration);
    void cometField(float speed, float scaleMin, float scaleMax, double duration);
};

JEX_REGISTER_CLASS_HASHED(TestRockField, GameObject, Creation::SENT);
JEX_DECLARE_REMOTE_CALL(TestRockFieldSpawnCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &TestRockField::local_spawn, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(TestRockFieldSpawnCall, RuntimeClass::nameHash("TestRockFieldSpawnCall"));

void TestRockField::spawn(int asteroidType) {
    TestRockFieldSpawnCall(this, asteroidType).executeEverywhere();
}

void TestRockField::local_spawn(int asteroidType) {
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    // The asteroid field draws first, so the comets' values depend on how many draws it took. The
    // heading lies between 9π/8 and 15π/8, where the sine is negative, so asteroids move toward
    // lower y while the comets climb at π/2.
    asteroidField(asteroidType, 9 * kPi / 8 + random.getF(3 * kPi / 4), 100.0f, 250.0f, 3.0);
    cometField(250.0f, 0.2f, 0.6f, 3.0);
}

void TestRockField::asteroidField(int type, float heading, float speedMin, float speedMax,
                                  double duration) {
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    EnemyGroupStream* group = stream(duration / kFieldSize);
    const float across = heading + kPi / 2;
    for (int i = 0; i < kFieldSize; ++i) {
        const float t = random.getF(1.0f);
        // A draw of 0.95 gives size 2, 0.7 gives size 1, and 0.6 or less gives size 0.
        const int size = t > 0.9f ? 2 : t > 0.6f ? 1 : 0;
        const float w = (random.getF(2.0f) - 1.0f) * 500.0f;
        // w, from -500 to 500, shifts the start sideways on a line through the origin. With
        // heading 3π/2 and w = 100 the start is (100, 0), and about 35 steps back bring it to y =
        // 350; with w = 480 it is already outside and takes no step.
        Vec3 start(w * std::cos(across), w * std::sin(across), 0.0f);
        // Back against the heading until just off the widened screen.
        while (std::fabs(start.x) < 450.0f && std::fabs(start.y) < 350.0f) {
            start.x -= 10.0f * std::cos(heading);
            start.y -= 10.0f * std::sin(heading);
        }
        // Bigger rocks are faster: with speeds 100 and 250, size 0 gets 100 to 175, size 1 gets
        // 175 to 250 and size 2 gets 250 to 325, so speedMax is not an upper limit.
        const float j = random.getF(0.5f) + 0.5f * float(size);
        auto* rock = ReplicatedSpawn::make<Asteroid>();
        rock->construct(type, start, speedMin + (speedMax - speedMin) * j, heading, size);
        group->addMember(ReplicatedSpawn::announce(rock));
    }
}

void TestRockField::cometField(float speed, float scaleMin, float scaleMax, double duration) {
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    EnemyGroupStream* group = stream(duration / kFieldSize);
    for (int i = 0; i < kFieldSize; ++i) {
        const float scale = scaleMin + random.getF(scaleMax - scaleMin);
        // Spreads the comets over x from -360 to 360.
        const float x = (random.getF(1.8f) - 0.9f) * 800.0f * 0.5f;
        auto* comet = ReplicatedSpawn::make<Comet>();
        comet->construct(Vec3(x, -300.0f - 256.0f, 0.0f), speed, kPi / 2, scale);
        group->addMember(ReplicatedSpawn::announce(comet));
    }
}

class RockFieldTest : public EnemySession {
protected:
    using Body = std::tuple<float, float, int, bool>;

    static std::map<int, Body> rocksOf(const NetRole& role) {
        std::map<int, Body> rocks;
        for (const auto& [uid, object] : role.objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (dynamic_cast<const Asteroid*>(object) || dynamic_cast<const Comet*>(object)) {
                rocks[uid] = {enemy->position.x, enemy->position.y, enemy->_health,
                              enemy->_bDormant};
            }
        }
        return rocks;
    }

    // Equal sizes plus a client match for each server uid mean that both roles hold the same set
    // of rocks. A failed ASSERT leaves just this helper, so the caller has to look at HasFailure()
    // itself.
    void expectPeersAgree() {
        expectEveryPeerAgrees();
        const std::map<int, Body> onServer = rocksOf(*server);
        const std::map<int, Body> onClient = rocksOf(*client);
        ASSERT_EQ(onServer.size(), onClient.size());
        for (const auto& [uid, body] : onServer) {
            auto found = onClient.find(uid);
            ASSERT_NE(onClient.end(), found) << uid;
            EXPECT_NEAR(std::get<0>(body), std::get<0>(found->second), 1.0f) << uid;
            EXPECT_NEAR(std::get<1>(body), std::get<1>(found->second), 1.0f) << uid;
            EXPECT_EQ(std::get<2>(body), std::get<2>(found->second)) << uid;
            EXPECT_EQ(std::get<3>(body), std::get<3>(found->second)) << uid;
        }
    }

    static bool fieldsOver(const NetRole& role) {
        return rootOf(role)->gameController->waveLayer->_firstChild == nullptr;
    }
};

// Both fields fly through and leave the screen in step on both roles; the
// rocks that are shot on the way score alike everywhere.
TEST_F(RockFieldTest, FieldsOfSixtyRunInStepAndLeaveTheScreen) {
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        auto* field = new TestRockField;
        as(server.get(), [&] {
            server->registerObject(field, 0);
            field->netCallPostReplicate();
            field->netCallPostCreate();
            // The field goes into the shot layer because in the wave layer it would itself keep
            // fieldsOver() from turning true.
            controller()->playerShotLayer->netAddChild(field);
            field->spawn(type);
        });
        frame();
        EXPECT_EQ(2 * kFieldSize, int(rocksOf(*server).size()));
        TestGun* gun = makeGun();
        int shot = 0;
        for (int i = 0; i < 1500 && !(fieldsOver(*server) && fieldsOver(*client)); ++i) {
            if (i % 20 == 0) {
                // rocksOf() returns a copy, so a shot may change the object map without disturbing
                // this loop.
                for (const auto& [uid, body] : rocksOf(*server)) {
                    auto* enemy = static_cast<Enemy*>(server->tryFindObject(uid));
                    if (!std::get<3>(body) && !enemy->bDead && uid % 3 == 0) {
                        shoot(gun, enemy, 5000);
                        ++shot;
                    }
                }
            }
            frame();
            expectPeersAgree();
            if (HasFailure()) return;
        }
        EXPECT_TRUE(fieldsOver(*server));
        EXPECT_TRUE(fieldsOver(*client));
        EXPECT_GT(player()->_score.get(), 0);
        EXPECT_GT(shot, 0);
        EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
    }
}

}  // namespace
