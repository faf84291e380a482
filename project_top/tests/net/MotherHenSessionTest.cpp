/*
 * Plays a server and one client in one process and checks that a boss hen behaves the same on
 * both. The tests change the hen on the server, by shots or under the server's role, then step
 * whole frames and compare the server's object with the client's copy of the same uid. The bolts
 * and the overlay show which stage the hen is in, while score, gift and kill count show its death.
 * A hit has to be followed by at least one frame before the client's copy is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "YolkHenSphereSession.h"
#include "bosses/BossMotherHen.h"
#include "core/MathConstants.h"
#include "enemies/BulletPurpleBolt.h"
#include "enemies/CollectibleGift.h"

namespace {

class MotherHenSessionTest : public YolkHenSphereSession {
protected:
    // Built on the server; after one frame the client holds its copy.
    BossMotherHen* buildHen() {
        auto* boss = buildInWave<BossMotherHen>([](BossMotherHen& hen) { hen.construct(); });
        frame();
        return boss;
    }

    // The bolts of the role that are new since the last call, oldest first.
    std::vector<BulletPurpleBolt*> newBolts(const NetRole& role, std::set<int>& seen) {
        // Seen bolts are remembered by uid, so a bolt still in flight from an earlier ring is not
        // counted again. Both roles use the same uid for a bolt, so each role needs its own set;
        // with a shared one the client's bolts would look old as soon as the server's were noted.
        std::vector<BulletPurpleBolt*> fresh;
        for (BulletPurpleBolt* bolt : allOf<BulletPurpleBolt>(role)) {
            if (seen.insert(bolt->objectUID).second) fresh.push_back(bolt);
        }
        return fresh;
    }

    // The bolts of one ring leave evenly spaced all round.
    static void expectEvenRing(const std::vector<BulletPurpleBolt*>& ring) {
        const size_t n = ring.size();
        // Starts at 1 because each bolt is compared with the one before it, so a ring of one bolt
        // has nothing to check. Four bolts must lie 2π/4, about 1.571, apart; the three equal
        // steps then leave the same gap between the last and the first. The headings must rise in
        // list order without wrapping round.
        for (size_t i = 1; i < n; ++i) {
            float step = ring[i]->_heading - ring[i - 1]->_heading;
            EXPECT_NEAR(kTwoPi / float(n), step, 1e-3f) << "bolt " << i << " of " << n;
        }
    }
};

TEST_F(MotherHenSessionTest, EachSpentStageCracksItAndAddsABoltToItsRingsUntilTheNinthKillsIt) {
    BossMotherHen* hen = buildHen();
    // Taken now because the hen is gone from the server after its last stage, and the final lookup
    // must not go through its pointer.
    const int henUid = hen->objectUID;
    auto* copy = mirror<BossMotherHen>(*client, hen);
    ASSERT_NE(nullptr, copy);
    TestGun* gun = makeGun();
    std::set<int> seenOnServer;
    std::set<int> seenOnClient;
    for (int stage = 0; stage < BossMotherHen::STAGES; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(stage, hen->_bossStage);
        EXPECT_EQ(stage, copy->_bossStage);
        EXPECT_EQ(BossMotherHen::healthForStage(stage), copy->_health);
        EXPECT_EQ(BossMotherHen::overlayAlpha(stage), copy->_overlaySprite.color.a);
        // One ring of stage + 1 bolts within the next 2 s.
        std::vector<BulletPurpleBolt*> ring;
        // The search ends on the first frame that brings bolts, so the ring holds what left in
        // that single frame. Bolts are compared on quiet frames too, where both roles must report
        // none, so a client that gets them a frame late fails.
        for (int i = 0; i < 41 && ring.empty(); ++i) {
            frame();
            expectBossAgrees(hen);
            // Stops at the first disagreement, which would otherwise be reported again on each
            // later frame and stage.
            if (HasFailure()) return;
            ring = newBolts(*server, seenOnServer);
            EXPECT_EQ(ring.size(), newBolts(*client, seenOnClient).size());
        }
        ASSERT_EQ(size_t(stage + 1), ring.size());
        expectEvenRing(ring);
        // Checked before the blow of every stage, the last included: spending a stage pays
        // nothing, and the 50000 points come with the death alone.
        EXPECT_EQ(0, player()->_score.get());
        // Damage equal to the stage's full health spends exactly this stage, so the next turn of
        // the loop finds the hen at stage + 1 with fresh health.
        shoot(gun, hen, BossMotherHen::healthForStage(stage));
        frame();
    }
    frame();
    EXPECT_EQ(nullptr, server->tryFindObject(henUid));
    EXPECT_EQ(50000, player()->_score.get());
    EXPECT_EQ(50000, playerOf(*client)->_score.get());
    EXPECT_EQ(1u, allOf<CollectibleGift>(*client).size());
    EXPECT_EQ(1, controller()->waveStats.enemiesKilled.get());
    expectEveryPeerAgrees();
}

TEST_F(MotherHenSessionTest, TheKillingBlowClearsEveryEnemyShotOnBothRoles) {
    BossMotherHen* hen = buildHen();
    TestGun* gun = makeGun();
    // Jumps straight to the last stage under the server's role, so that a single shot of that
    // stage's health is the killing blow.
    as(server.get(), [&] { hen->setStage(BossMotherHen::STAGES - 1); });
    // A stranger's shot in flight too.
    build<BulletPurpleBolt>(
        [](BulletPurpleBolt& bolt) { bolt.construct(0, 0, 0, 0, 10); },
        [&](BulletPurpleBolt& bolt) { controller()->enemyShotLayer->netAddChild(&bolt); });
    frames(90);
    // Both layers must hold shots before the blow, or the empty layers afterwards would prove
    // nothing.
    ASSERT_NE(nullptr, controller()->enemyShotLayer->_firstChild);
    ASSERT_NE(nullptr, controllerOf(*client)->enemyShotLayer->_firstChild);
    shoot(gun, hen, BossMotherHen::healthForStage(BossMotherHen::STAGES - 1));
    frame();
    EXPECT_EQ(nullptr, controller()->enemyShotLayer->_firstChild);
    EXPECT_EQ(nullptr, controllerOf(*client)->enemyShotLayer->_firstChild);
    expectEveryPeerAgrees();
}

TEST_F(MotherHenSessionTest, DamageTypesScaleItsDamage) {
    struct Case {
        int damageType;
        int dealt;
    };
    const Case cases[] = {{1, 100}, {4, 85}, {8, 125}, {16, 125}};
    TestGun* gun = makeGun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damageType);
        // A new hen per case starts with full health, so the damage of earlier cases does not add
        // up. Each shot carries 100, which makes the expected loss a percentage: type 4 takes 85
        // of it, types 8 and 16 take 125.
        BossMotherHen* hen = buildHen();
        frame();
        shoot(gun, hen, 100, c.damageType);
        frame();
        EXPECT_EQ(BossMotherHen::healthForStage(0) - c.dealt, hen->_health);
        EXPECT_EQ(hen->_health, mirror<Enemy>(*client, hen)->_health);
    }
}

// The crack of a hit sounds on client copies at most every 0.5 s of the
// engine clock, and never for the hit that spends a stage.
TEST_F(MotherHenSessionTest, CrackSoundsAreSpacedAndSpentStagesMakeNone) {
    BossMotherHen* hen = buildHen();
    auto* copy = mirror<BossMotherHen>(*client, hen);
    ASSERT_NE(nullptr, copy);
    TestGun* gun = makeGun();
    shoot(gun, hen, 10);
    frame();
    const double first = copy->_lastCrackTime;
    EXPECT_GT(first, 0.0);
    // Comes one frame after the first hit, well inside the interval, so the recorded time must not
    // move.
    shoot(gun, hen, 10);
    frame();
    EXPECT_EQ(first, copy->_lastCrackTime);
    // With these the third hit falls 13 frames after the first, beyond the interval, and is
    // recorded again.
    frames(11);
    shoot(gun, hen, 10);
    frame();
    const double second = copy->_lastCrackTime;
    EXPECT_GT(second, first + 0.5);
    frames(11);
    // The interval has passed once more, so an unchanged time can only be due to this hit spending
    // the stage, not to the spacing.
    shoot(gun, hen, hen->_health);
    frame();
    EXPECT_EQ(1, copy->_bossStage);
    EXPECT_EQ(second, copy->_lastCrackTime);
    // The server's own hen took all four hits and still has no crack time.
    EXPECT_EQ(0.0, hen->_lastCrackTime);
}

TEST_F(MotherHenSessionTest, ACopyThatReadsItsStageFromAStateShowsThatStagesOverlay) {
    BossMotherHen* hen = buildHen();
    frame();
    auto* copy = mirror<BossMotherHen>(*client, hen);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0, copy->_overlaySprite.color.a);
    // What reading a state copy of a stage-5 ship leaves behind.
    copy->_bossStage = 5;
    // The stage was written into the field without setStage, so the new alpha has to come from
    // this call. It runs under the client's role, as it would on a real copy.
    as(client, [&] { copy->netPostReplicate(); });
    EXPECT_EQ(160, copy->_overlaySprite.color.a);
}

}  // namespace
