#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/PlayerInfo.h"
#include "support/FatalReport.h"
#include "support/GameSession.h"
#include "world/GameObject.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"

namespace {

// A game object that records what reaches it on its own peer; the tests'
// server sends it.
class Probe : public GameObject {
    JEX_DECLARE_CLASS()

public:
    void local_onStateChange() override { changes.push_back(state); }
    void local_collide(HitCircle* mine, HitCircle* other) override {
        collisions.emplace_back(mine, other);
    }

    int takeDamage(GameObject* from, int amount, int type, Vec3 at, HitCircle* areaHit) override {
        hits.push_back(areaHit);
        return GameObject::takeDamage(from, amount, type, at, areaHit);
    }

    std::vector<int> changes;
    std::vector<std::pair<HitCircle*, HitCircle*>> collisions;
    std::vector<HitCircle*> hits;
};

JEX_REGISTER_CLASS_HASHED(Probe, GameObject, Creation::SENT);

// A circle of a probe: its offset and radius.
struct CircleSpec {
    float x;
    float y;
    float radius;
};

// A server and a client of a network game on the emulated loopback link,
// on whose game controller objects are built as the wave code builds them:
// each peer makes its own copy inside a body that runs on every peer.
class GameObjectTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        startServer(NetHost::GAME_LAN);
        client = addClient("Ann", NetHost::GAME_LAN);
        ASSERT_TRUE(joinAll());
        holdCampaign();
        serverController = rootOf(*server)->gameController;
        clientController = rootOf(*client)->gameController;
        ASSERT_NE(clientController, nullptr);
    }

    // Lets what the server has sent reach the client.
    void settle() { frames(2); }

    // Frames in which the client alone runs, while the server stands still.
    void clientFrames(int count) {
        for (int i = 0; i < count; ++i) {
            FakeClock::ticks += static_cast<uint32_t>(FRAME * 1000.0 + 0.5);
            engine()._frameTimer._prevTick = engine()._frameTimer._lastTick;
            engine()._frameTimer._lastTick += FRAME;
            time += FRAME;
            client->tick(time, FRAME);
        }
    }

    template <class T = JexBase>
    T* onClient(const JexBase* object) const {
        return mirror<T>(*client, object);
    }

    // Whether a new client accepts the server's full state.
    bool joinsWithFullState() {
        Packet state(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        as(server.get(), [&] { server->writeFullState(&state); });
        state.rewindToRead();
        NetRole joining(false);
        const bool accepted = joining.processPacket(state);
        THEROLE = nullptr;
        return accepted;
    }

    // Runs build once per peer, with the peer's role and controller, as a
    // body that runs on every peer does.
    void onEveryPeer(const std::function<void(NetRole&, GameController&)>& build) {
        EXPECT_EQ(server->nextObjectUID, client->nextObjectUID);
        for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
            as(role, [&] {
                role->bExecutesOnServer = true;
                role->bExecutesOnClient = true;
                build(*role, role->isServer ? *serverController : *clientController);
                role->bExecutesOnServer = false;
                role->bExecutesOnClient = false;
            });
        }
    }

    // A probe at position with the given circles in the wave layer of every
    // peer, its circles entered in the enemies' list when asked; the server's
    // copy and the client's. Its circles have been updated once at their
    // place, as after a first tick, so that they have not moved.
    std::pair<Probe*, Probe*> spawnProbe(Vec3 position, const std::vector<CircleSpec>& circles,
                                         bool bEnemy) {
        std::vector<Probe*> made;
        onEveryPeer([&](NetRole& role, GameController& controller) {
            auto* probe = new Probe;
            role.registerObject(probe, 0);
            probe->set(nullptr, &position, nullptr, nullptr);
            for (const CircleSpec& c : circles) probe->addHitCircle(c.x, c.y, c.radius);
            probe->netCallPostReplicate();
            probe->netCallPostCreate();
            controller.waveLayer->netAddChild(probe);
            if (bEnemy) probe->registerHitCircles(&controller.enemyCircles);
            probe->updateVisuals();
            made.push_back(probe);
        });
        return {made[0], made[1]};
    }

    static std::vector<HitCircle*> circlesOf(const GameObject& object) {
        std::vector<HitCircle*> circles;
        for (BasicLink* c = object._hitCircles._firstChild; c; c = c->_next) {
            circles.push_back(static_cast<HitCircle*>(c));
        }
        return circles;
    }

    MyClient* client = nullptr;
    GameController* serverController = nullptr;
    GameController* clientController = nullptr;
};

class PointsTest : public GameObjectTest, public testing::WithParamInterface<int> {};

TEST_P(PointsTest, PointsGrowThreefoldWithEachDifficulty) {
    const int difficulty = GetParam();
    const int factor[] = {1, 3, 9};
    serverController->difficulty = difficulty;
    GameObject object;
    for (int points : {1000, 7, 0}) {
        object._points = points;
        as(server.get(), [&] { EXPECT_EQ(object.calcPoints(), points * factor[difficulty]); });
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, PointsTest, testing::Values(0, 1, 2));

TEST_F(GameObjectTest, FailedChecksStopTheProgram) {
    GameObject object;
    serverController->difficulty = 3;
    EXPECT_FATAL(as(server.get(), [&] { object.calcPoints(); }), "GC->difficulty<=2");
}

// Whatever the masks say, the base ignores every hit: the damage rules of
// the masks belong to the kinds that take damage.
TEST_F(GameObjectTest, BaseObjectTakesNoDamageWhateverItsMasks) {
    struct Masks {
        uint32_t immune;
        uint32_t resist;
        uint32_t weak;
    };
    Probe* object = spawnProbe(Vec3(), {{0, 0, 10}}, true).first;
    HitCircle* circle = circlesOf(*object)[0];
    for (const Masks& m :
         {Masks{0, 0, 0}, Masks{1, 0, 0}, Masks{0, 1, 0}, Masks{0, 0, 1}, Masks{~0u, ~0u, ~0u}}) {
        object->_immuneMask = m.immune;
        object->_resistMask = m.resist;
        object->_weakMask = m.weak;
        for (int damageType : {0, 1, 2, 1 << 30}) {
            as(server.get(),
               [&] { EXPECT_EQ(circle->applyDamage(nullptr, 500, damageType, Vec3()), 0); });
        }
    }
}

TEST_F(GameObjectTest, DelayedStateChangeHappensOnTheServerAndOnceOnEveryPeer) {
    const auto probes = spawnProbe(Vec3(), {}, false);
    Probe* onServer = probes.first;
    Probe* onTheClient = probes.second;
    as(server.get(), [&] { onServer->gotoState(3, 2.0); });
    settle();
    // Left to itself the client never counts the delay down: 3 s alone,
    // short of the link's silence timeout.
    clientFrames(60);
    EXPECT_EQ(onTheClient->state, 0);
    EXPECT_TRUE(onTheClient->changes.empty());

    int count = 2;
    while (onServer->changes.empty() && count < 100) {
        frame();
        ++count;
    }
    EXPECT_NEAR(count * FRAME, 2.0, FRAME + 1e-9);
    settle();
    EXPECT_EQ(onTheClient->state, 3);
    EXPECT_EQ(onTheClient->changes, std::vector<int>{3});
    frames(60);
    EXPECT_EQ(onServer->changes, std::vector<int>{3});
    EXPECT_EQ(onTheClient->changes, std::vector<int>{3});
}

TEST_F(GameObjectTest, ImmediateStateChangeRunsOnEveryPeerAndARepeatIsIgnored) {
    const auto probes = spawnProbe(Vec3(), {}, false);
    Probe* onServer = probes.first;
    Probe* onTheClient = probes.second;
    for (int repeat = 0; repeat < 2; ++repeat) {
        as(server.get(), [&] { onServer->gotoState(5, 0); });
        settle();
    }
    EXPECT_EQ(onServer->changes, std::vector<int>{5});
    EXPECT_EQ(onTheClient->changes, std::vector<int>{5});
    EXPECT_EQ(onTheClient->state, 5);

    // Inside a body that every peer runs, each peer changes by itself.
    onEveryPeer([&](NetRole& role, GameController&) {
        (role.isServer ? onServer : onTheClient)->gotoState(6, 0);
    });
    EXPECT_EQ(onServer->changes, (std::vector<int>{5, 6}));
    EXPECT_EQ(onTheClient->changes, (std::vector<int>{5, 6}));
    settle();
    EXPECT_EQ(onTheClient->changes, (std::vector<int>{5, 6}));
}

TEST_F(GameObjectTest, ALateClientReadsThePlacementFlatWithOwnerAndCircles) {
    auto* player = static_cast<PlayerInfo*>(rootOf(*server)->playerInfoList->_firstChild);
    Probe* object = spawnProbe(Vec3(), {{4, 0, 6}}, false).first;
    const Vec3 position(10.5f, -20, 33);
    const Vec3 rotation(0.25f, 0.5f, 1);
    const Vec3 scale(2, 3, 4);
    object->set(nullptr, &position, &rotation, &scale);
    object->setHeading(1);
    object->_bDormant = true;
    object->_owner.set(player);
    const Vec3 center = circlesOf(*object)[0]->_center;

    MyClient* late = addClient("Bob", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    auto* copy = mirror<GameObject>(*late, object);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->position.x, 10.5f);
    EXPECT_FLOAT_EQ(copy->position.y, -20);
    EXPECT_FLOAT_EQ(copy->position.z, 0);
    EXPECT_FLOAT_EQ(copy->rotation.x, 0);
    EXPECT_FLOAT_EQ(copy->rotation.y, 0);
    EXPECT_FLOAT_EQ(copy->rotation.z, 1);
    EXPECT_FLOAT_EQ(copy->scale.x, 2);
    EXPECT_FLOAT_EQ(copy->scale.y, 3);
    EXPECT_FLOAT_EQ(copy->scale.z, 1);
    EXPECT_FLOAT_EQ(copy->_heading, 1);
    EXPECT_FLOAT_EQ(copy->_headingVector.x, std::cos(1.0f));
    EXPECT_FLOAT_EQ(copy->_headingVector.y, std::sin(1.0f));
    EXPECT_TRUE(copy->_bDormant);
    EXPECT_EQ(copy->_owner.get(), mirror<PlayerInfo>(*late, player));
    // The transform was rebuilt from what was read.
    EXPECT_FLOAT_EQ(copy->xform[14], 0);

    const std::vector<HitCircle*> circles = circlesOf(*copy);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0]->holder(), copy);
    EXPECT_FLOAT_EQ(circles[0]->_radius, 6);
    EXPECT_FLOAT_EQ(circles[0]->_relativePos.x, 4);
    EXPECT_NEAR(circles[0]->_center.x, center.x, 0.02);
    EXPECT_NEAR(circles[0]->_center.y, center.y, 0.02);
    EXPECT_FLOAT_EQ(circles[0]->_center.z, 0);
    EXPECT_FLOAT_EQ(circles[0]->_previousCenter.x, circles[0]->_center.x);
    EXPECT_FLOAT_EQ(circles[0]->_previousCenter.y, circles[0]->_center.y);
}

// The circle's calls on the wire: the server keeps the exact values it
// passed, the client receives 16-bit floats and no depth.
TEST_F(GameObjectTest, CircleCallsReachTheClientInHalfPrecision) {
    Probe* holder = spawnProbe(Vec3(), {}, false).first;
    auto* circle = new HitCircle;
    holder->_hitCircles.addLast(circle);
    as(server.get(), [&] {
        server->registerObject(circle, 0);
        circle->attach(holder, 3.3f, -7.7f, 9, 10.3f);
        circle->setActive(false);
        circle->setPrimary(true);
        circle->setDamageScale(0.3f);
    });
    settle();
    auto* copy = onClient<HitCircle>(circle);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(circle->_radius, 10.3f);
    EXPECT_FLOAT_EQ(circle->_relativePos.x, 3.3f);
    EXPECT_NE(copy->_radius, 10.3f);
    EXPECT_NEAR(copy->_radius, 10.3f, 0.01f);
    EXPECT_NEAR(copy->_relativePos.x, 3.3f, 0.01f);
    EXPECT_NEAR(copy->_relativePos.y, -7.7f, 0.01f);
    EXPECT_FLOAT_EQ(copy->_relativePos.z, 0);
    EXPECT_EQ(copy->holder(), onClient(holder));
    EXPECT_FALSE(copy->_bActive);
    EXPECT_TRUE(copy->_bPrimary);
    EXPECT_NEAR(copy->_damageScale, 0.3f, 0.001f);
}

// A negative radius from the wire would make every later test of the circle
// meaningless: the client drops the message.
TEST_F(GameObjectTest, AnAttachWithANegativeRadiusIsRefused) {
    Probe* holder = spawnProbe(Vec3(), {}, false).first;
    auto* circle = new HitCircle;
    holder->_hitCircles.addLast(circle);
    as(server.get(), [&] {
        server->registerObject(circle, 0);
        circle->attach(holder, 0, 0, 0, 5);
    });
    // The radius is the last value written; its top byte holds the sign.
    Packet& commands = server->commandPacket;
    const_cast<uint8_t*>(commands.data())[commands.getLength() - 1] |= 0x80;
    settle();
    auto* copy = onClient<HitCircle>(circle);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->_radius, 0);
    EXPECT_EQ(copy->holder(), nullptr);
}

// What a faulty server could put into a circle's state: the joining client
// drops the whole state.
TEST_F(GameObjectTest, ACircleStateWithABadRadiusOrScaleIsDropped) {
    HitCircle* circle = circlesOf(*spawnProbe(Vec3(), {{0, 0, 6}}, false).first)[0];
    EXPECT_TRUE(joinsWithFullState());
    for (auto spoil : std::vector<std::function<void()>>{
             [&] { circle->_radius = -1; }, [&] { circle->_damageScale = NAN; },
             [&] { circle->_damageScale = INFINITY; }}) {
        const float radius = circle->_radius;
        const float damageScale = circle->_damageScale;
        spoil();
        EXPECT_FALSE(joinsWithFullState());
        circle->_radius = radius;
        circle->_damageScale = damageScale;
    }
}

// Area damage reaches each enemy once, through its first active circle; a
// dormant enemy takes none.
TEST_F(GameObjectTest, AreaDamageReachesEachAwakeEnemyOnceOnEveryPeer) {
    const auto triple = spawnProbe(Vec3(), {{0, 0, 6}, {10, 0, 6}, {20, 0, 6}}, true);
    const auto dormant = spawnProbe(Vec3(), {{0, 0, 6}}, true);
    const auto halfAsleep = spawnProbe(Vec3(), {{0, 0, 6}, {10, 0, 6}}, true);
    for (Probe* probe : {dormant.first, dormant.second}) probe->_bDormant = true;
    for (Probe* probe : {halfAsleep.first, halfAsleep.second})
        circlesOf(*probe)[0]->_bActive = false;
    as(server.get(), [&] { serverController->damageAllEnemies(nullptr, 50, 1, Vec3(3, 4, 0)); });
    settle();
    for (const auto& probes : {triple, halfAsleep}) {
        for (Probe* probe : {probes.first, probes.second}) {
            const size_t first = probe == triple.first || probe == triple.second ? 0 : 1;
            EXPECT_EQ(std::vector<HitCircle*>({circlesOf(*probe)[first]}), probe->hits);
        }
    }
    EXPECT_TRUE(dormant.first->hits.empty());
    EXPECT_TRUE(dormant.second->hits.empty());
}

TEST_F(GameObjectTest, RemovingAnObjectRemovesItsCirclesOnEveryPeerAndClearsTheirEntries) {
    Probe* object = spawnProbe(Vec3(), {{0, 0, 6}, {10, 0, 6}}, true).first;
    std::vector<int> uids;
    for (HitCircle* circle : circlesOf(*object)) uids.push_back(circle->objectUID);
    as(server.get(), [&] { object->release(); });
    // The entries clear at once and stay until the controller's next frame.
    ASSERT_EQ(serverController->enemyCircles.countChildren(), 2);
    for (BasicLink* entry = serverController->enemyCircles._firstChild; entry;
         entry = entry->_next) {
        EXPECT_EQ(static_cast<ObjectRefNode*>(entry)->_ref.get(), nullptr);
    }
    settle();
    for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        for (int uid : uids) EXPECT_EQ(role->tryFindObject(uid), nullptr);
        GameController& controller = role->isServer ? *serverController : *clientController;
        EXPECT_EQ(controller.enemyCircles.countChildren(), 0);
    }
}

// A ship at the origin with a circle on each side, and three enemies, in
// list order: one far away, one that touches the left circle and a large
// one that touches both.
struct Scene {
    Probe* ship;
    std::vector<HitCircle*> own;
    std::vector<GameObject*> enemies;
    std::vector<HitCircle*> targets;
};

struct CollisionCase {
    std::string name;
    std::function<void(Scene&)> change;
    // Pairs of (own circle, enemy) by index.
    std::vector<std::pair<int, int>> expected;
};

class CollisionScene : public GameObjectTest {
protected:
    Scene build(bool bOnServer) {
        Scene scene;
        auto ship = spawnProbe(Vec3(), {{-50, 0, 10}, {50, 0, 10}}, false);
        scene.ship = bOnServer ? ship.first : ship.second;
        scene.own = circlesOf(*scene.ship);
        for (auto [position, radius] :
             {std::pair{Vec3(0, 300, 0), 10.0f}, std::pair{Vec3(-50, 15, 0), 10.0f},
              std::pair{Vec3(0, 0, 0), 100.0f}}) {
            auto enemy = spawnProbe(position, {{0, 0, radius}}, true);
            scene.enemies.push_back(bOnServer ? enemy.first : enemy.second);
            scene.targets.push_back(circlesOf(*scene.enemies.back())[0]);
        }
        return scene;
    }

    static std::vector<std::pair<int, int>> indicesOf(const Scene& scene) {
        std::vector<std::pair<int, int>> found;
        auto indexIn = [](const std::vector<HitCircle*>& list, HitCircle* c) {
            return int(std::find(list.begin(), list.end(), c) - list.begin());
        };
        for (auto [mine, other] : scene.ship->collisions) {
            found.emplace_back(indexIn(scene.own, mine), indexIn(scene.targets, other));
        }
        return found;
    }
};

class CollisionTest : public CollisionScene, public testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, EachOwnCircleReportsTheFirstTargetItTouches) {
    Scene scene = build(true);
    as(server.get(), [&] { GetParam().change(scene); });
    as(server.get(), [&] { scene.ship->checkCollisions(); });
    EXPECT_EQ(indicesOf(scene), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionTest,
    testing::Values(CollisionCase{"FirstInListOrder", [](Scene&) {}, {{0, 1}, {1, 2}}},
                    CollisionCase{"InactiveTargetIsSkipped",
                                  [](Scene& s) { s.targets[1]->setActive(false); },
                                  {{0, 2}, {1, 2}}},
                    CollisionCase{"DormantHolderIsSkipped",
                                  [](Scene& s) { s.enemies[1]->setDormant(true); },
                                  {{0, 2}, {1, 2}}},
                    CollisionCase{"DormantHolderIsNeverReported",
                                  [](Scene& s) {
                                      s.enemies[1]->setDormant(true);
                                      s.enemies[2]->setDormant(true);
                                  },
                                  {}},
                    CollisionCase{"InactiveOwnCircleDoesNotTest",
                                  [](Scene& s) { s.own[0]->setActive(false); },
                                  {{1, 2}}},
                    CollisionCase{"DeadEntryIsSkipped",
                                  [](Scene& s) {
                                      PlayField* gc = GameObject::playField();
                                      gc->enemyCircles.childAt(1)->bDead = true;
                                  },
                                  {{0, 2}, {1, 2}}},
                    CollisionCase{"ClearedEntryIsSkipped",
                                  [](Scene& s) {
                                      PlayField* gc = GameObject::playField();
                                      static_cast<ObjectRefNode*>(gc->enemyCircles.childAt(1))
                                          ->_ref.set(nullptr);
                                  },
                                  {{0, 2}, {1, 2}}},
                    CollisionCase{"OwnMoveIsSwept",
                                  [](Scene& s) {
                                      // The ship came up from far below in one step and
                                      // its left circle passed the enemy now behind it.
                                      s.enemies[2]->setDormant(true);
                                      const Vec3 behind(-50, -200, 0);
                                      s.enemies[1]->set(nullptr, &behind, nullptr, nullptr);
                                      const Vec3 below(0, -400, 0);
                                      const Vec3 here(0, 0, 0);
                                      s.ship->set(nullptr, &below, nullptr, nullptr);
                                      s.ship->set(nullptr, &here, nullptr, nullptr);
                                  },
                                  {{0, 1}}}),
    [](const testing::TestParamInfo<CollisionCase>& info) { return info.param.name; });

TEST_F(CollisionScene, EveryPeerHearsOfTheCollision) {
    Scene onServer = build(true);
    as(server.get(), [&] { onServer.ship->checkCollisions(); });
    settle();
    auto* ship = static_cast<Probe*>(onClient(onServer.ship));
    ASSERT_EQ(ship->collisions.size(), 2u);
    EXPECT_EQ(ship->collisions[0].first, onClient(onServer.own[0]));
    EXPECT_EQ(ship->collisions[0].second, onClient(onServer.targets[1]));
    EXPECT_EQ(ship->collisions[1].second, onClient(onServer.targets[2]));
}

}  // namespace
