#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/MathConstants.h"
#include "enemies/BulletThickLaser.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "shapes/PartialQuad.h"
#include "shell/Global.h"
#include "support/EnemySession.h"
#include "weapons/BulletGatling.h"
#include "weapons/BulletGatling2.h"
#include "weapons/BulletGatling3.h"
#include "weapons/WeaponVulcanChaingun.h"
#include "world/HitCircle.h"

namespace {

// One tracer of a volley: its kind and its offset from the origin.
struct Tracer {
    std::string kind;
    float dx;
    float dy;
};

using Volley = std::vector<Tracer>;

std::string tracerKindOf(const JexBase* object) {
    const std::type_info& type = typeid(*object);
    if (type == typeid(BulletGatling)) return "G1";
    if (type == typeid(BulletGatling2)) return "G2";
    if (type == typeid(BulletGatling3)) return "G3";
    return type.name();
}

// A solo game; the session enters the tracers' and the thick laser's art.
class VulcanShotTest : public EnemySession {
protected:
    PlayerObject* ship() const { return player()->ship(); }

    WeaponVulcanChaingun* arm(int level) {
        as(server.get(), [&] { ship()->setWeapon(VULCAN_CHAINGUN, level); });
        frame();
        return dynamic_cast<WeaponVulcanChaingun*>(ship()->weapon());
    }

    // One fire call from the origin on the server; the tracers it made.
    Volley fire(Weapon* weapon, const Vec3& origin) {
        as(server.get(), [&] { controller()->playerShotLayer->netReleaseChildren(); });
        frame();
        as(server.get(), [&] { weapon->fire(origin.x, origin.y, origin.z); });
        Volley volley;
        for (BasicLink* node = controller()->playerShotLayer->_firstChild; node;
             node = node->_next) {
            const auto* shot = static_cast<const GameObject*>(node);
            volley.push_back(
                {tracerKindOf(shot), shot->position.x - origin.x, shot->position.y - origin.y});
        }
        return volley;
    }

    // A shot of the class launched by the server straight up from the point.
    template <class Shot>
    Shot* launch(PlayerInfo* owner, Vec3 at, float speed, JexBase* layer) {
        auto* shot = new Shot;
        as(server.get(), [&] {
            server->registerObject(shot, 0);
            shot->construct(owner, at.x, at.y, at.z, kHalfPi, speed);
            shot->netCallPostReplicate();
            shot->netCallPostCreate();
            layer->netAddChild(shot);
        });
        return shot;
    }

    // Frames until the server's object is gone, at most the count; whether it went.
    bool framesUntilGone(int32_t uid, int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            if (!server->tryFindObject(uid)) return true;
        }
        return false;
    }
};

// Each case fires a fresh weapon call after call: the single barrel
// alternates, the pairs swap between the near and far spacing, the centre
// walks -2, 0, +2, 0, and the kinds rise with the level.
TEST_F(VulcanShotTest, BarrelsWalkFromCallToCallAndKindsRiseWithTheLevel) {
    const Vec3 origin(-40.0f, -200.0f, 0.0f);
    auto quad = [](const char* k0, const char* k1, const char* k2, const char* k3, bool bOdd) {
        const float a = bOdd ? 12.0f : 8.0f;
        const float b = bOdd ? 20.0f : 16.0f;
        return Volley{{k0, -a, 10}, {k1, a, 10}, {k2, -b, -15}, {k3, b, -15}};
    };
    auto plus = [](Volley v, const Tracer& t) {
        v.push_back(t);
        return v;
    };
    struct Case {
        int level;
        std::vector<Volley> calls;
    };
    const std::vector<Case> cases = {
        {-1, {{}, {}}},
        {0, {{{"G1", -10, 10}}, {{"G1", 10, 10}}, {{"G1", -10, 10}}}},
        {1, {{{"G1", -8, 10}, {"G1", 8, 10}}, {{"G1", -12, 10}, {"G1", 12, 10}}}},
        {2,
         {{{"G1", -2, 10}, {"G1", -8, 10}, {"G1", 8, 10}},
          {{"G1", 0, 10}, {"G1", -12, 10}, {"G1", 12, 10}},
          {{"G1", 2, 10}, {"G1", -8, 10}, {"G1", 8, 10}},
          {{"G1", 0, 10}, {"G1", -12, 10}, {"G1", 12, 10}}}},
        {3, {quad("G1", "G1", "G1", "G1", false), quad("G1", "G1", "G1", "G1", true)}},
        {4, {quad("G2", "G1", "G1", "G1", false)}},
        {5, {quad("G2", "G2", "G1", "G1", false)}},
        {6, {quad("G2", "G2", "G2", "G1", false)}},
        {7, {quad("G2", "G2", "G2", "G2", false)}},
        {8, {quad("G3", "G2", "G2", "G2", false)}},
        {9, {quad("G3", "G3", "G2", "G2", false)}},
        {19, {quad("G3", "G3", "G3", "G3", false)}},
        {20,
         {plus(quad("G3", "G3", "G3", "G3", false), {"G3", -2, 10}),
          plus(quad("G3", "G3", "G3", "G3", true), {"G3", 0, 10}),
          plus(quad("G3", "G3", "G3", "G3", false), {"G3", 2, 10})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WeaponVulcanChaingun* weapon = arm(c.level);
        ASSERT_NE(nullptr, weapon);
        for (size_t call = 0; call < c.calls.size(); ++call) {
            SCOPED_TRACE(call);
            const Volley volley = fire(weapon, origin);
            const Volley& expected = c.calls[call];
            ASSERT_EQ(expected.size(), volley.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(expected[i].kind, volley[i].kind) << i;
                EXPECT_NEAR(expected[i].dx, volley[i].dx, 1e-3f) << i;
                EXPECT_NEAR(expected[i].dy, volley[i].dy, 1e-3f) << i;
            }
        }
        EXPECT_EQ(int(c.calls.size()), weapon->_shotCounter);
    }
}

// The counter travels in the state: the client's copy steps with the
// server's, and the tracers' kinds, damage and width match on the client.
TEST_F(VulcanShotTest, ClientCopiesTheCounterAndTheTracers) {
    WeaponVulcanChaingun* weapon = arm(8);
    fire(weapon, Vec3(0.0f, -200.0f, 0.0f));
    frames(2);
    auto* copy = mirror<WeaponVulcanChaingun>(*client, weapon);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->_shotCounter);
    const JexBase* layer = controllerOf(*client)->playerShotLayer;
    ASSERT_EQ(4, layer->countChildren());
    const auto* heavy = dynamic_cast<const BulletGatling3*>(layer->_firstChild);
    ASSERT_NE(nullptr, heavy);
    EXPECT_EQ(125, heavy->damageAmount);
    EXPECT_EQ(2, heavy->damageType);
    EXPECT_FLOAT_EQ(1.0f, heavy->scale.y);
    const auto* light = dynamic_cast<const BulletGatling2*>(layer->_firstChild->_next);
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(75, light->damageAmount);
    EXPECT_FLOAT_EQ(0.85f, light->scale.y);
    EXPECT_TRUE(heavy->_bPlayerShot);
}

TEST_F(VulcanShotTest, KickbackAndSoundPitchFollowTheLevel) {
    WeaponVulcanChaingun* weapon = arm(-1);
    ship()->_kickbackMagnitude = 0.0f;
    fire(weapon, Vec3(0.0f, -200.0f, 0.0f));
    EXPECT_FLOAT_EQ(-8.0f, ship()->_kickbackMagnitude);
    const std::vector<std::pair<int, float>> pitches = {
        {-2, 0.0f}, {0, 0.0f}, {3, 0.3f}, {5, 0.5f}, {30, 0.5f}};
    for (const auto& [level, pitch] : pitches) {
        EXPECT_NEAR(pitch, WeaponVulcanChaingun::pitchOffset(level), 1e-6f) << level;
    }
}

// Two enemy circles on the stretch swept in one frame: the one listed first
// wins although it is the farther one; the tracer strikes once, flies on,
// the client learns the impact distance, and the server ends the tracer when
// its tail has passed the point.
TEST_F(VulcanShotTest, TracerPiercesStrikingOnlyTheFirstListedCircle) {
    // The tracer's front stands at -100 + 50 n: at 0 it has reached neither
    // circle, at 50 its swept stretch (the last 38.4 units) holds both.
    const auto far = spawnDummy(Vec3(0.0f, 15.0f, 0.0f), 1.0f, true);
    const auto near = spawnDummy(Vec3(0.0f, 10.0f, 0.0f), 3.0f, true);
    frame();
    const int impactedBefore = controller()->waveStats.shotsImpacted.get();
    auto* shot = launch<BulletGatling>(player(), Vec3(0.0f, -100.0f, 0.0f), 1000.0f,
                                       controller()->playerShotLayer);
    const int32_t uid = shot->objectUID;
    float serverImpact = BulletVulcan::kNoImpact;
    float clientImpact = BulletVulcan::kNoImpact;
    int frameCount = 0;
    for (; frameCount < 60 && server->tryFindObject(uid); ++frameCount) {
        serverImpact = shot->_impactDistance;
        frame();
        if (auto* copy = dynamic_cast<BulletVulcan*>(client->tryFindObject(uid))) {
            clientImpact = copy->_impactDistance;
        }
    }
    EXPECT_FALSE(server->tryFindObject(uid));
    // The front met the far circle's lower edge, 114 units from the muzzle;
    // the tracer died in the first frame in which it had flown that far and
    // its length (48) more: at 200, not at 150.
    EXPECT_NEAR(114.0f, serverImpact, 0.5f);
    EXPECT_NEAR(114.0f, clientImpact, 0.5f);
    EXPECT_EQ(4, frameCount);
    frames(2);
    EXPECT_FALSE(client->tryFindObject(uid));
    EXPECT_EQ(std::vector<int>{50}, far.first->hits);
    EXPECT_EQ(std::vector<int>{50}, far.second->hits);
    EXPECT_TRUE(near.first->hits.empty());
    EXPECT_TRUE(near.second->hits.empty());
    EXPECT_EQ(impactedBefore + 1, controller()->waveStats.shotsImpacted.get());
}

// A shot flying out of the view strikes nothing and dies on the server.
TEST_F(VulcanShotTest, TracerLeavingTheViewDiesWithoutImpact) {
    const int impactedBefore = controller()->waveStats.shotsImpacted.get();
    auto* shot = launch<BulletGatling>(player(), Vec3(0.0f, 0.0f, 0.0f), 1000.0f,
                                       controller()->playerShotLayer);
    ASSERT_TRUE(framesUntilGone(shot->objectUID, 120));
    EXPECT_EQ(impactedBefore, controller()->waveStats.shotsImpacted.get());
}

// An enemy's thick laser passes through enemies, stops at the ship's circle,
// is not counted as fired, and is drawn cut at both ends on the client.
TEST_F(VulcanShotTest, ThickLaserStrikesOnlyShipsAndIsDrawnCutAtTheImpact) {
    const auto enemy = spawnDummy(Vec3(0.0f, 0.0f, 0.0f), 10.0f, true);
    const auto ship = spawnDummy(Vec3(0.0f, 100.0f, 0.0f), 10.0f, false);
    frame();
    const int firedBefore = controller()->waveStats.shotsFired.get();
    auto* laser = launch<BulletThickLaser>(nullptr, Vec3(0.0f, -60.0f, 0.0f), 200.0f,
                                           controller()->enemyShotLayer);
    EXPECT_EQ(firedBefore, controller()->waveStats.shotsFired.get());
    EXPECT_FALSE(laser->_bPlayerShot);
    frames(3);
    auto* copy = mirror<BulletThickLaser>(*client, laser);
    ASSERT_NE(nullptr, copy);
    // Young: the part behind the muzzle is hidden, the left edge moved in.
    const Vertex* young = copy->_streak->vertexBuffer.vertices.get();
    const float fullLeft = copy->_streak->_source->vertexBuffer.vertices[0].x;
    const float fullRight = copy->_streak->_source->vertexBuffer.vertices[1].x;
    EXPECT_GT(young[0].x, fullLeft + 1.0f);
    EXPECT_FLOAT_EQ(fullRight, young[1].x);
    for (int i = 0; i < 120 && !laser->_bImpacted; ++i) frame();
    ASSERT_TRUE(laser->_bImpacted);
    EXPECT_TRUE(enemy.first->hits.empty());
    EXPECT_EQ(std::vector<int>{1}, ship.first->hits);
    EXPECT_NEAR(150.0f, laser->_impactDistance, 0.5f);
    frames(6);
    EXPECT_EQ(std::vector<int>{1}, ship.second->hits);
    // Past the impact point the front part is cut away on the client.
    const Vertex* cut = copy->_streak->vertexBuffer.vertices.get();
    EXPECT_LT(cut[1].x, fullRight - 1.0f);
}

// The tracer's impact flare needs detail above 0; the thick laser's shows
// at every detail; neither shows on the server.
TEST_F(VulcanShotTest, ImpactFlaresFollowTheDetailSetting) {
    struct Case {
        bool bLaser;
        int detail;
        int flares;
    };
    const int savedDetail = GLOBAL->_settings.detail;
    for (const Case& c : {Case{false, 0, 0}, Case{false, 1, 1}, Case{true, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.bLaser << " " << c.detail);
        GLOBAL->_settings.detail = c.detail;
        BulletVulcan* shot =
            c.bLaser
                ? static_cast<BulletVulcan*>(launch<BulletThickLaser>(
                      nullptr, Vec3(0.0f, -100.0f, 0.0f), 200.0f, controller()->enemyShotLayer))
                : launch<BulletGatling>(player(), Vec3(0.0f, -100.0f, 0.0f), 200.0f,
                                        controller()->playerShotLayer);
        frame();
        auto* copy = mirror<BulletVulcan>(*client, shot);
        ASSERT_NE(nullptr, copy);
        for (const NetRole* role :
             {static_cast<const NetRole*>(server.get()), static_cast<const NetRole*>(client)}) {
            controllerOf(*role)->topEffectLayer->releaseChildren();
        }
        as(server.get(), [&] { shot->local_impact(nullptr, 0.0f, 0.0f, 0.0f); });
        as(client, [&] { copy->local_impact(nullptr, 0.0f, 0.0f, 0.0f); });
        EXPECT_EQ(0, controller()->topEffectLayer->countChildren());
        EXPECT_EQ(c.flares, controllerOf(*client)->topEffectLayer->countChildren());
    }
    GLOBAL->_settings.detail = savedDetail;
}

}  // namespace
