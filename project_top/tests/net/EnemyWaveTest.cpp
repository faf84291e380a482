/*
 * Checks that enemies built by the same code on a server and its clients stay alike from their
 * spawning to their death. TestWave sends one remote call, and each peer then builds the whole
 * wave for itself in local_spawn(). EnemyWaveTest compares the two copies after each frame, first
 * while the wave flies and then while a gun shoots it down, until the wave layer is empty on both
 * sides. EnemyGroupBonusTest builds a small group in a game of two players instead, kills its
 * members one by one and compares the score records of all three roles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/Chicken.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/EggShip.h"
#include "enemies/EnemyGroupBezier.h"
#include "enemies/EnemyGroupStream.h"
#include "support/EnemySession.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

// Builds a scripted wave in a body that runs on every peer, as the game
// controller's wave code does: every peer makes the same objects in the
// same order, so their UIDs and the shared generator agree unsent.
class TestWave : public GameObject {
    JEX_DECLARE_CLASS()

public:
    // Sends the call that makes each peer run local_spawn(); it builds nothing itself.
    void spawn();
    void local_spawn();

private:
    // A straight flight into a place of the group's frame.
    static void flyInto(Enemy* enemy, float x, float y) {
        auto* move = ReplicatedSpawn::make<AnimatorMoveTo>();
        move->setTarget(250.0f, false, x, y, 0.0f);
        // This is set after the announcement, yet it needs no sending: each peer runs this body
        // and sets the value on its own copy.
        ReplicatedSpawn::announce(move)->_alphaEnd = 1.0f;
        enemy->_motion->netAddChild(move);
    }

    // A flight across the view that ends the enemy when it is done.
    static void flyAcross(Enemy* enemy, float y, float direction) {
        auto* path = ReplicatedSpawn::make<AnimatorPath>();
        path->setSpeed(160.0f, false);
        ReplicatedSpawn::announce(path);
        // The sign of direction mirrors the flight: 1 goes from x -500 to 500, -1 from 500 to
        // -500, with the tangents turned to match. The end lies 80 below the start, so a ship
        // starting at y 100 leaves at y 20.
        path->addPoint(-500.0f * direction, y, 0.0f, 200.0f * direction, -100.0f, 0.0f);
        path->addPoint(500.0f * direction, y - 80.0f, 0.0f, 200.0f * direction, 100.0f, 0.0f);
        enemy->_motion->netAddChild(path);
        // Without this the ship would outlive its path, and a wave whose ships were not shot could
        // not end.
        enemy->_motion->setKillWhenDone(true);
    }
};

JEX_REGISTER_CLASS_HASHED(TestWave, GameObject, Creation::SENT);
JEX_DECLARE_REMOTE_CALL(TestWaveSpawnCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &TestWave::local_spawn);
JEX_REGISTER_REMOTE_CALL(TestWaveSpawnCall, RuntimeClass::nameHash("TestWaveSpawnCall"));

void TestWave::spawn() {
    TestWaveSpawnCall(this).executeEverywhere();
}

// The order of the make() calls is part of the contract between peers: a branch that differs from
// one peer to another would shift the UIDs of everything made after it. Only the stream goes into
// the wave layer; the formation, balloons and ships are members of the stream, and the chickens
// are members of the formation.
void TestWave::local_spawn() {
    GameController* controller = GameController::current();
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    stream->setRelease(0.2, 0.3, 0.6);
    ReplicatedSpawn::announce(stream);
    controller->waveLayer->netAddChild(stream);

    auto* formation = ReplicatedSpawn::make<EnemyGroupBezier>();
    formation->setPath(120.0f, false, 100.0f, -200.0f, 200.0f, 0.0f, 200.0f);
    ReplicatedSpawn::announce(formation);
    formation->_motion->setOutput(0.0f, 250.0f, 0.0f, -kPi / 2, 0.0f);
    stream->addMember(formation);
    for (int i = 0; i < 6; ++i) {
        auto* chicken = ReplicatedSpawn::make<Chicken>();
        chicken->construct();
        ReplicatedSpawn::announce(chicken);
        chicken->setBank(i % 2 == 0);
        chicken->setSkin(Chicken::skinForPlanet());
        // The chickens start in a row from x -300 to 300, 120 apart.
        chicken->_motion->setOutput(-300.0f + 120.0f * float(i), 400.0f, 0.0f, -kPi / 2, 0.0f);
        // The column comes from i % 3 and the row from the integer division i / 3, which makes two
        // rows of three. Chicken 4, for example, flies to x 0, y 50 in the formation's frame.
        flyInto(chicken, 60.0f * float(i % 3) - 60.0f, float(i / 3) * 50.0f);
        formation->addMember(chicken);
    }
    for (int stage = 0; stage < 3; ++stage) {
        auto* balloon = ReplicatedSpawn::make<ChickenBalloon>();
        balloon->construct(stage);
        ReplicatedSpawn::announce(balloon);
        balloon->_motion->setOutput(-150.0f + 150.0f * float(stage), 400.0f, 0.0f, 0.0f, 0.0f);
        auto* move = ReplicatedSpawn::make<AnimatorMoveTo>();
        // Each balloon keeps its x of -150, 0 or 150 and moves from y 400 to y 150.
        move->setTarget(100.0f, false, -150.0f + 150.0f * float(stage), 150.0f, 0.0f);
        balloon->_motion->netAddChild(ReplicatedSpawn::announce(move));
        stream->addMember(balloon);
    }
    for (int i = 0; i < 2; ++i) {
        auto* ship = ReplicatedSpawn::make<EggShip>();
        ship->construct();
        ReplicatedSpawn::announce(ship);
        // The first ship crosses at y 100 from left to right, the second at y 180 from right to
        // left.
        flyAcross(ship, 100.0f + 80.0f * float(i), i == 0 ? 1.0f : -1.0f);
        stream->addMember(ship);
    }
}

class EnemyWaveTest : public EnemySession {
protected:
    using Body = std::tuple<float, float, int, bool>;

    // Position, health and dormancy of every enemy of the role, by UID.
    static std::map<int, Body> enemiesOf(const NetRole& role) {
        std::map<int, Body> enemies;
        for (const auto& [uid, object] : role.objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (enemy) {
                enemies[uid] = {enemy->position.x, enemy->position.y, enemy->_health,
                                enemy->_bDormant};
            }
        }
        return enemies;
    }

    // Equal sizes, together with each server UID being found on the client, prove that both hold
    // the same set of enemies. Positions may differ by up to 1, while health and dormancy have to
    // match exactly. A failed ASSERT leaves just this helper, so callers have to look at
    // HasFailure() themselves.
    void expectPeersAgree() {
        expectEveryPeerAgrees();
        const std::map<int, Body> onServer = enemiesOf(*server);
        const std::map<int, Body> onClient = enemiesOf(*client);
        ASSERT_EQ(onServer.size(), onClient.size());
        for (const auto& [uid, body] : onServer) {
            SCOPED_TRACE(std::to_string(uid) + " " +
                         server->tryFindObject(uid)->getClass()->name.str());
            auto found = onClient.find(uid);
            ASSERT_NE(onClient.end(), found);
            const Body& copy = found->second;
            EXPECT_NEAR(std::get<0>(body), std::get<0>(copy), 1.0f);
            EXPECT_NEAR(std::get<1>(body), std::get<1>(copy), 1.0f);
            EXPECT_EQ(std::get<2>(body), std::get<2>(copy));
            EXPECT_EQ(std::get<3>(body), std::get<3>(copy));
        }
    }

    // The enemies in play that can be shot: awake and not groups.
    std::vector<Enemy*> targets() const {
        std::vector<Enemy*> found;
        for (const auto& [uid, object] : server->objectMap) {
            auto* enemy = dynamic_cast<Enemy*>(object);
            // A group is an Enemy too, so it has to be sorted out by its type.
            if (enemy && !dynamic_cast<EnemyGroup*>(enemy) && !enemy->_bDormant && !enemy->bDead &&
                enemy->_health > 0) {
                found.push_back(enemy);
            }
        }
        return found;
    }

    // The stream is the one object the wave puts directly into this layer, so an empty layer means
    // that the stream and all it held are gone.
    static bool waveOver(const NetRole& role) {
        return rootOf(role)->gameController->waveLayer->_firstChild == nullptr;
    }
};

TEST_F(EnemyWaveTest, AScriptedWaveStaysInStepAndEndsWhenEveryEnemyIsShot) {
    auto* wave = new TestWave;
    as(server.get(), [&] {
        server->registerObject(wave, 0);
        wave->netCallPostReplicate();
        wave->netCallPostCreate();
        // The wave object itself stays out of the wave layer, because waveOver() takes any child
        // there for an unfinished wave.
        controller()->playerShotLayer->netAddChild(wave);
        wave->spawn();
    });
    // The formation flies in and wanders, balloons hang, egg ships lay.
    int framesWithEggs = 0;
    for (int i = 0; i < 160; ++i) {
        frame();
        expectPeersAgree();
        if (HasFailure()) return;
        // The eggs are looked for on the client, which shows that they reach it and do not exist
        // on the server alone.
        if (controllerOf(*client)->enemyShotLayer->_firstChild) ++framesWithEggs;
    }
    EXPECT_GT(framesWithEggs, 0);
    // Six chickens, three balloons and two ships make 11; the stream and the formation are not
    // counted.
    EXPECT_EQ(11, controller()->waveStats.enemiesSpawned.get());
    EXPECT_EQ(11, controllerOf(*client)->waveStats.enemiesSpawned.get());

    TestGun* gun = makeGun();
    for (int i = 0; i < 400 && !(waveOver(*server) && waveOver(*client)); ++i) {
        // The targets are collected anew in each frame, since dormant enemies wake up and an older
        // list could point to enemies that are gone.
        for (Enemy* enemy : targets()) shoot(gun, enemy, 5000);
        frame();
        expectPeersAgree();
        if (HasFailure()) return;
    }
    EXPECT_TRUE(waveOver(*server));
    EXPECT_TRUE(waveOver(*client));
    EXPECT_GT(player()->_score.get(), 0);
    EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
}

// A network game of two players: the group bonus goes to every player's
// record on every peer, not only to the shooter's.
class EnemyGroupBonusTest : public EnemySession {
protected:
    EnemyGroupBonusTest() {
        // These are set in the constructor because googletest runs it before SetUp(), where they
        // would come too late.
        gameType = NetHost::GAME_LAN;
        playerNames = {"Ann", "Bob"};
    }
};

TEST_F(EnemyGroupBonusTest, EveryPlayerGetsTheBonusOnEveryPeer) {
    TestGun* gun = makeGun();
    auto* group = buildInWave<EnemyGroup>([](EnemyGroup& g) { g.construct(); });
    std::vector<Enemy*> members;
    for (int i = 0; i < 4; ++i) {
        members.push_back(build<TestEnemy>(
            [](Enemy& e) {
                e.construct();
                e.setHealth(10);
            },
            [&](Enemy& e) { group->addMember(&e); }));
    }
    frame();
    // A frame after each shot lets the members die one after another, so the group shrinks step by
    // step.
    for (Enemy* member : members) {
        shoot(gun, member, 100);
        frame();
    }
    frames(2);
    // The casts give the list one element type; the server and client pointers differ in type, and
    // the loop could not deduce one from them.
    for (const NetRole* role :
         {static_cast<const NetRole*>(server.get()), static_cast<const NetRole*>(clients[0].get()),
          static_cast<const NetRole*>(clients[1].get())}) {
        const JexBase* list = rootOf(*role)->playerInfoList;
        ASSERT_EQ(2, list->countChildren());
        for (BasicLink* node = list->_firstChild; node; node = node->_next) {
            // The same 2000 in both records shows that the bonus is paid in full to each player,
            // neither split nor kept for the shooter.
            EXPECT_EQ(2000, static_cast<PlayerInfo*>(node)->_score.get());
        }
    }
    EXPECT_EQ(nullptr, controller()->waveLayer->_firstChild);
}

}  // namespace
