/*
 * Runs the sphere ship boss on a server with a client copy and checks when it fires, how it spins
 * and how it takes damage and dies. The ship is built and shot on the server, frames carry the
 * changes across, and the client is then compared with it. Times are counted in frames, so the
 * expected values allow for the ticks between two paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "YolkHenSphereSession.h"
#include "bosses/BossSphereShip.h"
#include "core/MathConstants.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/CollectibleAtom.h"

namespace {

class SphereShipSessionTest : public YolkHenSphereSession {
protected:
    // Built on the server; after one frame the client holds its copy.
    BossSphereShip* buildShip() {
        auto* boss = buildInWave<BossSphereShip>([](BossSphereShip& ship) { ship.construct(); });
        frame();
        return boss;
    }

    // The beams of the role that are new since the last call.
    std::vector<BulletTaperBeam*> newBeams(const NetRole& role, std::set<int>& seen) {
        std::vector<BulletTaperBeam*> fresh;
        for (BulletTaperBeam* beam : allOf<BulletTaperBeam>(role)) {
            if (seen.insert(beam->objectUID).second) fresh.push_back(beam);
        }
        return fresh;
    }
};

TEST_F(SphereShipSessionTest, FiresACrossOfFourBeamsAtTheEndOfEveryHopInStepOnBothRoles) {
    BossSphereShip* ship = buildShip();
    std::set<int> seenOnServer;
    std::set<int> seenOnClient;
    std::vector<double> crossTimes;
    // buildShip() has already run one frame, so the ship's time began one frame before now.
    const double start = time - FRAME;
    // The entry takes 4 s, then three hops of 4 s each.
    for (int i = 0; i < 260; ++i) {
        frame();
        expectBossAgrees(ship);
        if (HasFailure()) return;
        const std::vector<BulletTaperBeam*> fresh = newBeams(*server, seenOnServer);
        // Compared before the early continue, so that a beam appearing on the client alone is
        // noticed and both sets stay up to date.
        EXPECT_EQ(fresh.size(), newBeams(*client, seenOnClient).size());
        if (fresh.empty()) continue;
        ASSERT_EQ(size_t(BossSphereShip::BEAMS), fresh.size());
        crossTimes.push_back(time - start);
        for (size_t b = 0; b < fresh.size(); ++b) {
            EXPECT_TRUE(dynamic_cast<BulletTaperBeamGreen*>(fresh[b]));
            // The four beams must come in order at 0, π/2, π and 3π/2.
            EXPECT_NEAR(float(b) * kPi / 2.0f, fresh[b]->rotation.z, 1e-4f);
            EXPECT_NEAR(kPi / 8.0f, fresh[b]->_spread, 1e-6f);
            EXPECT_NEAR(ship->position.x, fresh[b]->position.x, 1.0f);
            EXPECT_NEAR(ship->position.y, fresh[b]->position.y, 1.0f);
        }
    }
    // A path that ends leaves the motion on the next tick, and the next hop
    // starts on the one after.
    ASSERT_EQ(3u, crossTimes.size());
    EXPECT_GE(crossTimes[0], 4.0);
    EXPECT_LE(crossTimes[0], 4.0 + 3 * FRAME);
    // With 50 ms frames the gap is 4.1 s, and the tolerance of half a frame makes a single tick
    // too many or too few fail.
    EXPECT_NEAR(4.0 + 2 * FRAME, crossTimes[1] - crossTimes[0], FRAME / 2);
    EXPECT_NEAR(4.0 + 2 * FRAME, crossTimes[2] - crossTimes[1], FRAME / 2);
    // Hops stay in the upper part of the view.
    EXPECT_GE(ship->position.y, -150.0f);
    EXPECT_LT(ship->position.y, 200.0f);
}

TEST_F(SphereShipSessionTest, OnlyClientCopiesSpinAndNeverFasterThanATurnPerSecond) {
    BossSphereShip* ship = buildShip();
    auto* copy = mirror<BossSphereShip>(*client, ship);
    ASSERT_NE(nullptr, copy);
    for (int i = 0; i < 240; ++i) {
        frame();
        EXPECT_LE(std::fabs(copy->_spin), 2.0f * kPi + 1e-5f);
    }
    EXPECT_EQ(0.0f, ship->rotation.z);
    EXPECT_EQ(0.0f, ship->_spin);
    // Without this check a copy that stood still would pass the speed limit above.
    EXPECT_NE(0.0f, copy->rotation.z);
}

TEST_F(SphereShipSessionTest, WeakToBitFourAndDiesIntoOneAtomAndItsPoints) {
    BossSphereShip* ship = buildShip();
    TestGun* gun = makeGun();
    frame();
    shoot(gun, ship, 1000, 4);
    frame();
    // The hit of 1000 with bit 4 costs 1250, a quarter more. The next one carries the other four
    // bits and costs a plain 1000, which brings the total to 2250.
    EXPECT_EQ(BossSphereShip::HEALTH - 1250, ship->_health);
    shoot(gun, ship, 1000, 1 | 2 | 8 | 16);
    frame();
    EXPECT_EQ(BossSphereShip::HEALTH - 2250, ship->_health);
    expectBossAgrees(ship);

    // Saved before the fatal shot, because the ship is looked up by uid once it is gone and its
    // pointer is no longer used.
    const int uid = ship->objectUID;
    shoot(gun, ship, BossSphereShip::HEALTH, 1);
    frames(2);
    EXPECT_EQ(nullptr, server->tryFindObject(uid));
    EXPECT_EQ(nullptr, client->tryFindObject(uid));
    EXPECT_EQ(75000, player()->_score.get());
    EXPECT_EQ(75000, playerOf(*client)->_score.get());
    EXPECT_EQ(1u, allOf<CollectibleAtom>(*server).size());
    EXPECT_EQ(1u, allOf<CollectibleAtom>(*client).size());
    EXPECT_EQ(1, controller()->waveStats.enemiesKilled.get());
    expectEveryPeerAgrees();
}

}  // namespace
