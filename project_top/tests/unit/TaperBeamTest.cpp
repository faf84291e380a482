#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/MathConstants.h"
#include "enemies/BulletTaperBeam.h"
#include "support/EnemySession.h"
#include "world/HitCircle.h"

namespace {

// A red beam fired straight up from the origin by an enemy dummy, with ship
// dummies whose circles are in the players' list.
class TaperBeamTest : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        for (const char* name : {"taperBeamGreen", "taperBeamRed", "taperBeamYolk"}) {
            if (!textures->resources.find(name, false)) textures->add(name, 64, 256, 2);
        }
        for (const char* name : {"greenBeamSound", "redBeamSound", "yolkBeamSound"}) {
            if (textures->resources.find(name, false)) continue;
            sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
        enemy = spawnDummy(Vec3(0.0f, -50.0f, 0.0f), 10.0f, true);
    }

    // A ship dummy at the point; its circle has stood there since the last
    // frame.
    DamageDummy* spawnShip(Vec3 at, float radius = 10.0f) {
        return spawnDummy(at, radius, false).first;
    }

    static HitCircle* circleOf(const GameObject* holder) {
        return static_cast<HitCircle*>(holder->_hitCircles._firstChild);
    }

    BulletTaperBeamRed* fire(float spread = kPi / 8.0f) {
        auto* beam = new BulletTaperBeamRed;
        as(server.get(), [&] {
            server->registerObject(beam, 0);
            beam->construct(enemy.first, 0.0f, 0.0f, 0.0f, kPi / 2.0f, spread, 1.0f);
            beam->netCallPostReplicate();
            beam->netCallPostCreate();
            controller()->enemyShotLayer->netAddChild(beam);
        });
        return beam;
    }

    std::pair<DamageDummy*, DamageDummy*> enemy;
};

TEST_F(TaperBeamTest, FanOpensStaysOpenAndClosesWithTheProgress) {
    BulletTaperBeam beam;
    beam._spread = 0.4f;
    struct Case {
        float progress;
        float angle;
        bool bDamaging;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.0f, false},   {0.125f, 0.3f, false}, {0.2499f, 0.4f, false},
        {0.25f, 0.4f, true},   {0.5f, 0.4f, true},    {0.75f, 0.4f, true},
        {0.875f, 0.1f, false}, {1.0f, 0.0f, false},   {1.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.angle, beam.openingAngle(c.progress), 1e-4f) << c.progress;
        EXPECT_EQ(c.bDamaging, BulletTaperBeam::isDamaging(c.progress)) << c.progress;
    }
}

// Inside the fan while it opens: no hit; once open: one hit a frame, to the
// first listed circle only; behind the apex: never.
TEST_F(TaperBeamTest, OpenFanStrikesTheFirstListedShipOncePerFrame) {
    DamageDummy* first = spawnShip(Vec3(0.0f, 200.0f, 0.0f));
    DamageDummy* second = spawnShip(Vec3(5.0f, 300.0f, 0.0f));
    DamageDummy* behind = spawnShip(Vec3(0.0f, -20.0f, 0.0f), 30.0f);
    BulletTaperBeam* beam = fire();
    frames(4);  // progress 0.2: opening
    EXPECT_TRUE(first->hits.empty());
    frames(2);  // 0.25 and 0.3: open
    EXPECT_EQ(2u, first->hits.size());
    EXPECT_TRUE(second->hits.empty());
    EXPECT_TRUE(behind->hits.empty());
    // The first ship's circle goes out; the next frame strikes the second.
    circleOf(first)->_bActive = false;
    frame();
    EXPECT_EQ(2u, first->hits.size());
    EXPECT_EQ(1u, second->hits.size());
    EXPECT_TRUE(behind->hits.empty());
    beam->_progress = 0.8f;
    const size_t secondHits = second->hits.size();
    frame();  // closing
    EXPECT_EQ(secondHits, second->hits.size());
}

// A ship that crossed the centre line between two frames is struck although
// neither of its places lies in the (narrow) fan.
TEST_F(TaperBeamTest, ShipCrossingTheCentreLineIsStruck) {
    DamageDummy* ship = spawnShip(Vec3(60.0f, 200.0f, 0.0f), 5.0f);
    BulletTaperBeam* beam = fire(0.01f);
    beam->_progress = 0.5f;
    frame();
    EXPECT_TRUE(ship->hits.empty());
    HitCircle* circle = circleOf(ship);
    circle->_previousCenter = Vec3(60.0f, 200.0f, 0.0f);
    circle->_center = Vec3(-60.0f, 200.0f, 0.0f);
    as(server.get(), [&] { beam->tick(0.0, 0.0); });
    EXPECT_EQ(1u, ship->hits.size());
}

// The beam ends on every peer when its life is over, or at once when the
// enemy that fired it goes.
TEST_F(TaperBeamTest, BeamEndsWithItsLifeOrItsEnemy) {
    BulletTaperBeam* beam = fire();
    const int32_t uid = beam->objectUID;
    frames(2);
    auto* copy = mirror<BulletTaperBeam>(*client, beam);
    ASSERT_NE(nullptr, copy);
    EXPECT_NEAR(kPi / 8.0f, copy->_spread, 1e-3f);
    EXPECT_NEAR(1.0, copy->_timeFactor, 1e-3);
    EXPECT_EQ(enemy.second, copy->_enemyOwner.get());
    frames(18);
    EXPECT_FALSE(server->tryFindObject(uid));
    frames(2);
    EXPECT_FALSE(client->tryFindObject(uid));

    BulletTaperBeam* second = fire();
    const int32_t secondUID = second->objectUID;
    frames(5);
    enemy.first->bDead = true;
    frames(3);
    EXPECT_FALSE(server->tryFindObject(secondUID));
    EXPECT_FALSE(client->tryFindObject(secondUID));
}

}  // namespace
