#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/MathConstants.h"
#include "players/EnergyOrbiter.h"
#include "players/FryingPanOrbiter.h"
#include "players/PlayerObject.h"
#include "players/ShipOrbit.h"
#include "shapes/CurvedQuadStrip.h"
#include "support/EnemySession.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"

namespace {

// An enemy with one circle that stands where it is put.
class OrbiterPost : public Enemy {
    JEX_DECLARE_CLASS()

public:
    void build();
    void local_build() {
        local_construct();
        addHitCircle(0.0f, 0.0f, 16.0f);
    }
};

}  // namespace

JEX_REGISTER_CLASS_HASHED(OrbiterPost, Enemy, Creation::SENT);
JEX_DECLARE_REMOTE_CALL(OrbiterPostBuildCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &OrbiterPost::local_build);
JEX_REGISTER_REMOTE_CALL(OrbiterPostBuildCall, RuntimeClass::nameHash("OrbiterPostBuildCall"));

void OrbiterPost::build() {
    OrbiterPostBuildCall(this).executeEverywhere();
}

namespace {

TEST(ShipOrbitTest, TheAngleStaysWithinOneTurnWhateverTheStep) {
    struct Case {
        const char* name;
        float angle;
        float spinRate;
        double dt;
        float expected;
    };
    const Case cases[] = {
        {"standing still", 0.5f, 0.0f, 1.0, 0.5f},
        {"past a full turn", 0.5f, 6.0f, 2.0, 12.5f - kTwoPi},
        {"backward below zero", 0.5f, -1.0f, 0.1, 0.4f},
        {"backward past zero", 0.1f, -1.0f, 0.5, kTwoPi - 0.4f},
        {"backward more than a turn", 1.0f, -10.0f, 0.99, 1.0f - 9.9f + 2.0f * kTwoPi},
        {"many turns in one step", 0.5f, 100.0f, 0.51, 51.5f - 8.0f * kTwoPi},
        {"a rate that is no number", 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.05, 0.0f},
        {"an endless rate", 1.0f, std::numeric_limits<float>::infinity(), 0.05, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float angle = ShipOrbit::advance(c.angle, c.spinRate, c.dt);
        EXPECT_NEAR(c.expected, angle, 1e-4f);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, kTwoPi);
    }
}

TEST(ShipOrbitTest, ThePanSwingsThroughItsSkinsAndBack) {
    // Five skins: the index climbs to 4 only at the turning point.
    EXPECT_EQ(0, FryingPanOrbiter::swingSkin(0.0f, 5));
    EXPECT_EQ(2, FryingPanOrbiter::swingSkin(0.3f, 5));
    EXPECT_EQ(4, FryingPanOrbiter::swingSkin(0.5f, 5));
    EXPECT_EQ(2, FryingPanOrbiter::swingSkin(0.7f, 5));
    EXPECT_EQ(0, FryingPanOrbiter::swingSkin(0.99f, 5));
    for (float phase : {0.0f, 0.5f, 0.9f}) EXPECT_EQ(0, FryingPanOrbiter::swingSkin(phase, 1));
}

// A solo game whose ship flies in play, with the orbiters' art.
class OrbiterSession : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        textures->addOnce("energyPull2", 128, 32, 1);
        textures->addOnce("fryingPan", 64, 48, 5);
        ship = player()->ship();
        for (int i = 0; i < 100 && ship->state != PlayerObject::SHIP_PLAYING; ++i) frame();
        ASSERT_EQ(PlayerObject::SHIP_PLAYING, ship->state);
    }

    // The spawn sequence on the server; every peer runs the same calls.
    template <class T>
    T* attach(float radius, float spinRate, float angleOffset) {
        auto* orbiter = new T;
        as(server.get(), [&] {
            server->registerObject(orbiter, 0);
            orbiter->construct(player(), radius, spinRate, angleOffset);
            orbiter->netCallPostReplicate();
            orbiter->netCallPostCreate();
            ship->_attachments.get()->netAddChild(orbiter);
        });
        return orbiter;
    }

    std::vector<NetRole*> peers() const { return {server.get(), client}; }

    template <class T>
    static T* copyOn(const NetRole& role, const T* orbiter) {
        return mirror<T>(role, orbiter);
    }

    PlayerObject* ship = nullptr;
};

// Offsets 0 and π keep two orbiters opposite each other around the moving
// ship on every peer, each turned along its orbit.
TEST_F(OrbiterSession, TwoOrbitersWithOppositeOffsetsStayOppositeAroundTheShip) {
    auto* pan = attach<FryingPanOrbiter>(60.0f, 2.0f, 0.0f);
    auto* arc = attach<EnergyOrbiter>(60.0f, 2.0f, kPi);
    input()._mouseDelta = Vec3(30.0f, 10.0f, 0.0f);
    frames(7);
    input()._mouseDelta = Vec3();
    for (NetRole* peer : peers()) {
        SCOPED_TRACE(peer == server.get() ? "server" : "client");
        const auto* panCopy = copyOn(*peer, pan);
        const auto* arcCopy = copyOn(*peer, arc);
        const auto* shipCopy = mirror<PlayerObject>(*peer, ship);
        ASSERT_TRUE(panCopy && arcCopy && shipCopy);
        const float a = panCopy->_angle;
        EXPECT_NEAR(shipCopy->position.x + 60.0f * std::cos(a), panCopy->position.x, 0.01f);
        EXPECT_NEAR(shipCopy->position.y + 60.0f * std::sin(a), panCopy->position.y, 0.01f);
        // The offset travels as a 16-bit float: π within a thousandth.
        EXPECT_NEAR(2.0f * shipCopy->position.x, panCopy->position.x + arcCopy->position.x, 0.1f);
        EXPECT_NEAR(2.0f * shipCopy->position.y, panCopy->position.y + arcCopy->position.y, 0.1f);
        EXPECT_NEAR(a - kPi / 2.0f, panCopy->rotation.z, 1e-4f);
        EXPECT_NEAR(arcCopy->_angle + arcCopy->_angleOffset + kPi / 2.0f, arcCopy->rotation.z,
                    1e-4f);
        // Only clients draw the arc; the pan shows on the server too.
        EXPECT_EQ(peer == server.get(), arcCopy->bHidden);
        EXPECT_FALSE(panCopy->bHidden);
    }
}

// The clients turn the orbit on their own; every 100th network tick the
// server's angle puts a drifted copy right again.
TEST_F(OrbiterSession, TheServerCorrectsADriftedAngleEveryHundredNetworkTicks) {
    auto* pan = attach<FryingPanOrbiter>(50.0f, 1.0f, 0.0f);
    frames(2);
    auto* copy = copyOn(*client, pan);
    ASSERT_NE(nullptr, copy);
    while (server->networkTickCount % ShipOrbit::CORRECTION_TICKS != 90) frame();
    copy->_angle = ShipOrbit::advance(pan->_angle, 0.0f, 0.0) + 2.0f;
    frames(5);
    EXPECT_GT(std::fabs(copy->_angle - pan->_angle), 1.0f);
    frames(10);
    EXPECT_NEAR(pan->_angle, copy->_angle, 0.06f);
}

// The first enemy that touches an orbiter ends it on every peer and takes no
// damage; the ship keeps flying.
TEST_F(OrbiterSession, TheFirstEnemyTouchEndsTheOrbiterAndDealsNothing) {
    GameObject* orbiters[] = {attach<FryingPanOrbiter>(80.0f, 0.0f, kPi / 2.0f),
                              attach<EnergyOrbiter>(80.0f, 0.0f, 1.5f * kPi)};
    frames(2);
    std::vector<OrbiterPost*> posts;
    std::vector<int32_t> uids;
    for (GameObject* orbiter : orbiters) {
        ASSERT_NE(nullptr, copyOn(*client, orbiter));
        uids.push_back(orbiter->objectUID);
        // On the orbiter's circle, which the arc keeps in its middle.
        const auto* circle = static_cast<const HitCircle*>(orbiter->_hitCircles._firstChild);
        posts.push_back(buildInWave<OrbiterPost>([&](OrbiterPost& e) {
            e.build();
            e.setHealth(500);
            e.setPosition(circle->_center.x, circle->_center.y, 0.0f);
        }));
    }
    frames(3);
    for (NetRole* peer : peers()) {
        SCOPED_TRACE(peer == server.get() ? "server" : "client");
        for (int32_t uid : uids) EXPECT_EQ(nullptr, peer->tryFindObject(uid));
        for (const OrbiterPost* post : posts) {
            const auto* postCopy = mirror<Enemy>(*peer, post);
            ASSERT_NE(nullptr, postCopy);
            EXPECT_EQ(500, postCopy->_health);
        }
        EXPECT_EQ(PlayerObject::SHIP_PLAYING, mirror<PlayerObject>(*peer, ship)->state);
    }
}

// A player who joins later receives the orbiters from their state: the same
// orbit, circles among the players' circles, and the arc bent to its radius.
class LateOrbiterTest : public OrbiterSession {
protected:
    LateOrbiterTest() { gameType = NetHost::GAME_LAN; }
};

TEST_F(LateOrbiterTest, ALateJoinerReceivesTheOrbitersAsTheyAre) {
    auto* pan = attach<FryingPanOrbiter>(50.0f, -1.5f, 0.5f);
    auto* arc = attach<EnergyOrbiter>(64.0f, 3.0f, 2.0f);
    frames(10);
    MyClient* cid = addClient("Cid", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    frames(2);
    const GameController* cidController = rootOf(*cid)->gameController;
    const Vec3 shipThere = mirror<PlayerObject>(*cid, ship)->position;
    struct Expected {
        const GameObject* orbiter;
        float radius;
    };
    for (const Expected& e : {Expected{pan, 50.0f}, Expected{arc, 64.0f}}) {
        const auto* copy = mirror<GameObject>(*cid, e.orbiter);
        ASSERT_NE(nullptr, copy);
        const auto* circle = static_cast<const HitCircle*>(copy->_hitCircles._firstChild);
        ASSERT_NE(nullptr, circle);
        bool bListed = false;
        for (const BasicLink* node = cidController->shipCircles._firstChild; node;
             node = node->_next) {
            bListed = bListed || static_cast<const ObjectRefNode*>(node)->_ref.get() == circle;
        }
        EXPECT_TRUE(bListed);
        // On its orbit around the ship as this peer has it.
        EXPECT_NEAR(e.radius,
                    std::hypot(copy->position.x - shipThere.x, copy->position.y - shipThere.y),
                    0.5f);
    }
    const auto* panCopy = mirror<FryingPanOrbiter>(*cid, pan);
    EXPECT_FLOAT_EQ(-1.5f, panCopy->_spinRate);
    EXPECT_FLOAT_EQ(0.5f, panCopy->_angleOffset);
    // The state is a frame old when it arrives: within two frames' turn.
    EXPECT_NEAR(pan->_angle, panCopy->_angle, 2.0f * 1.5f * float(FRAME));
    const auto* arcCopy = mirror<EnergyOrbiter>(*cid, arc);
    EXPECT_FLOAT_EQ(3.0f, arcCopy->_spinRate);
    EXPECT_GT(arcCopy->strip()->_bend, 0.0f);
    EXPECT_FLOAT_EQ(arc->strip()->_bend, arcCopy->strip()->_bend);
}

}  // namespace
