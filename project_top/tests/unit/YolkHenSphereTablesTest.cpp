/*
 * Checks the number rules behind three bosses, the yolk ray gun and the yolk egg by calling their
 * static functions with chosen draws in place of random ones, so no boss is built. The last test
 * differs: it passes stage numbers through a Packet, with an engine alive, and checks what the
 * reading side accepts. Sums over the stages tie the stage counts to the written-out values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossYolkStar.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/YolkEgg.h"
#include "core/MathConstants.h"
#include "support/EngineScope.h"

namespace {

TEST(MotherHenTables, StageHealthAndOverlay) {
    struct Case {
        int stage;
        int health;
        int alpha;
    };
    // Health is 500 + 1000 * stage and the overlay 32 * stage held at 255: stage 8 would give 256.
    // Stages 9 and 13 lie past the table and still follow both rules.
    const Case cases[] = {{0, 500, 0},    {1, 1500, 32},  {2, 2500, 64},   {3, 3500, 96},
                          {4, 4500, 128}, {5, 5500, 160}, {6, 6500, 192},  {7, 7500, 224},
                          {8, 8500, 255}, {9, 9500, 255}, {13, 13500, 255}};
    int total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(c.health, BossMotherHen::healthForStage(c.stage));
        EXPECT_EQ(c.alpha, BossMotherHen::overlayAlpha(c.stage));
        // Only the nine stages of the table count: 500 + 1500 and so on up to 8500 make 40500, so
        // a changed STAGES fails here too.
        if (c.stage < BossMotherHen::STAGES) total += c.health;
    }
    EXPECT_EQ(40500, total);
}

TEST(MotherHenTables, RingsAreTurnedByTheOffsetAndEvenlySpaced) {
    struct Case {
        float offset;
        int n;
    };
    // Headings are not wrapped at a full turn: the ring of 5 starts just under kTwoPi, and
    // wrapping would make one of the differences below negative.
    const Case cases[] = {{0.0f, 1}, {1.0f, 2}, {kTwoPi - 0.001f, 5}, {0.25f, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_FLOAT_EQ(c.offset, BossMotherHen::boltHeading(c.offset, 0, c.n));
        for (int i = 1; i < c.n; ++i) {
            EXPECT_NEAR(kTwoPi / float(c.n),
                        BossMotherHen::boltHeading(c.offset, i, c.n) -
                            BossMotherHen::boltHeading(c.offset, i - 1, c.n),
                        1e-5f);
        }
        // The last bolt stops one step short of a full turn.
        EXPECT_NEAR(c.offset + kTwoPi - kTwoPi / float(c.n),
                    BossMotherHen::boltHeading(c.offset, c.n - 1, c.n), 1e-5f);
    }
}

TEST(BossRoamingTables, TargetsSpanTheirBoxesFromTheDrawsRange) {
    struct Case {
        Vec3 (*target)(float, float);
        float r1;
        float r2;
        float x;
        float y;
    };
    const float top = 65535.0f / 65536.0f;
    // The first draw places y and the second x: draws of 0.5 and 0.25 give y = 200 * 0.5 = 100 and
    // x = -300 + 600 * 0.25 = -150. The top draw ends 1/65536 of the box short of its far edge.
    const Case cases[] = {
        {&BossMotherHen::roamTarget, 0.0f, 0.0f, -300.0f, 0.0f},
        {&BossMotherHen::roamTarget, top, top, 300.0f - 600.0f / 65536.0f,
         200.0f - 200.0f / 65536.0f},
        {&BossMotherHen::roamTarget, 0.5f, 0.25f, -150.0f, 100.0f},
        {&BossSphereShip::hopTarget, 0.0f, 0.0f, -300.0f, -150.0f},
        {&BossSphereShip::hopTarget, top, top, 300.0f - 600.0f / 65536.0f,
         200.0f - 350.0f / 65536.0f},
        {&YolkEgg::wanderTarget, 0.0f, 0.0f, -350.0f, -250.0f},
        {&YolkEgg::wanderTarget, top, top, 350.0f - 700.0f / 65536.0f, 250.0f - 500.0f / 65536.0f},
    };
    for (const Case& c : cases) {
        const Vec3 t = c.target(c.r1, c.r2);
        EXPECT_NEAR(c.x, t.x, 1e-3f);
        EXPECT_NEAR(c.y, t.y, 1e-3f);
    }
}

TEST(SphereShipTables, BeamsFormACrossAndTheSpinIsNudgedWithinOneTurnPerSecond) {
    const float headings[] = {0.0f, kPi / 2.0f, kPi, 3.0f * kPi / 2.0f};
    for (int i = 0; i < BossSphereShip::BEAMS; ++i) {
        EXPECT_NEAR(headings[i], BossSphereShip::beamHeading(i), 1e-6f);
    }
    struct Case {
        float spin;
        float heading;
        float expected;
    };
    // The rows fit a nudge of -0.05 * cos(heading) followed by a limit of kTwoPi either way:
    // kTwoPi - 0.01 + 0.05 passes the limit and comes back as kTwoPi.
    const Case cases[] = {
        {0.0f, 0.0f, -0.05f},      // moving right turns clockwise
        {0.0f, kPi, 0.05f},        // moving left counter-clockwise
        {0.0f, kPi / 2.0f, 0.0f},  // straight up: no nudge
        {-kTwoPi, 0.0f, -kTwoPi},  // held at a turn per second
        {kTwoPi - 0.01f, kPi, kTwoPi},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, BossSphereShip::nudgedSpin(c.spin, c.heading), 1e-5f);
    }
}

TEST(YolkStarTables, GunStretchesDoNotOverlapAndStagesReleaseMoreChickens) {
    const float stretches[BossYolkStar::RAYGUNS][2] = {
        {-360.0f, -200.0f}, {-180.0f, -20.0f}, {20.0f, 180.0f}, {180.0f, 360.0f}};
    float previousMax = -1000.0f;
    for (int i = 0; i < BossYolkStar::RAYGUNS; ++i) {
        float xMin = 0.0f;
        float xMax = 0.0f;
        BossYolkStar::raygunStretch(i, 800.0f, xMin, xMax);
        EXPECT_NEAR(stretches[i][0], xMin, 1e-3f);
        EXPECT_NEAR(stretches[i][1], xMax, 1e-3f);
        // The stretches run from left to right, so comparing with the one before is enough. The
        // last two touch at 180, hence >= and not >.
        EXPECT_GE(xMin, previousMax);
        previousMax = xMax;
    }
    int total = 0;
    for (int stage = 0; stage < BossYolkStar::STAGES; ++stage) {
        EXPECT_EQ(2 * stage, BossYolkStar::chickensForStage(stage));
        EXPECT_EQ(stage, BossYolkStar::chickenBatchForStage(stage));
        total += BossYolkStar::chickensForStage(stage);
    }
    // 0 + 2 + 4 + 6 + 8: the sum holds for five stages, which leaves 80000 health for each in the
    // check below.
    EXPECT_EQ(20, total);
    EXPECT_EQ(400000, BossYolkStar::STAGES * BossYolkStar::STAGE_HEALTH);
}

TEST(YolkRaygunTables, TheLineSagsInTheMiddleAndPlacesStayOnTheStretch) {
    struct Sag {
        float x;
        float below;
    };
    const Sag sags[] = {{0.0f, 110.0f}, {360.0f, 46.9f}, {-360.0f, 46.9f}, {500.0f, 0.0f}};
    for (const Sag& s : sags) EXPECT_NEAR(s.below, EnemyYolkRaygun::sagAt(s.x), 0.1f);

    // A shared draw can reach its top after rounding: the places then span
    // the whole stretch, ends included, and the first move comes 7 to 8 s
    // after construction.
    EXPECT_FLOAT_EQ(20.0f, EnemyYolkRaygun::placeOnStretch(20.0f, 0.0f));
    EXPECT_FLOAT_EQ(180.0f, EnemyYolkRaygun::placeOnStretch(20.0f, 160.0f));
    EXPECT_DOUBLE_EQ(7.0, EnemyYolkRaygun::firstMoveDelay(0.0f));
    EXPECT_DOUBLE_EQ(8.0, EnemyYolkRaygun::firstMoveDelay(1.0f));
}

TEST(YolkEggTables, DamageShrinksTheWhiteTintsTheYolkAndLimitsTheSpin) {
    struct Case {
        float f;
        float size;
        int green;
        float spinLimit;
    };
    // The white's size is 2 - f, green is 255 * (1 - f) cut to a whole number (127.5 gives 127),
    // and the spin limit is kTwoPi * f, so an undamaged egg cannot spin.
    const Case cases[] = {{0.0f, 2.0f, 255, 0.0f}, {0.5f, 1.5f, 127, kPi}, {1.0f, 1.0f, 0, kTwoPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_FLOAT_EQ(c.size, YolkEgg::whiteSize(c.f));
        const UColor tint = YolkEgg::yolkTint(c.f);
        EXPECT_EQ(255, tint.r);
        EXPECT_EQ(c.green, tint.g);
        EXPECT_EQ(255, tint.b);
        EXPECT_NEAR(c.spinLimit, std::fabs(YolkEgg::nudgedSpin(100.0f, 0.0f, c.f)), 1e-5f);
        EXPECT_NEAR(c.spinLimit, std::fabs(YolkEgg::nudgedSpin(-100.0f, 0.0f, c.f)), 1e-5f);
    }
}

// Stages from a peer, in calls and state copies, are checked against the
// boss's own table before anything uses them.
template <class StageArg>
void expectStagesChecked(int stages) {
    for (int32_t sent : {-1, 0, stages - 1, stages, 1000}) {
        SCOPED_TRACE(sent);
        const bool bInTable = sent >= 0 && sent < stages;
        Packet packet(0, -1);
        packet.doInt(sent);
        packet.rewindToRead();
        // 7 is none of the values expected below, so a serialize that leaves read untouched is
        // caught.
        int32_t read = 7;
        StageArg::serialize(packet, read);
        EXPECT_EQ(!bInTable, packet.failed());
        // A refused stage reads as 0, itself a row of the table, so code that runs before the
        // failure is noticed still holds a valid index.
        EXPECT_EQ(bInTable ? sent : 0, read);
    }
}

TEST(BossStageArguments, StagesOutsideTheTableFailTheMessage) {
    EngineScope engine;
    expectStagesChecked<BossMotherHen::StageArg>(9);
    expectStagesChecked<BossYolkStar::StageArg>(5);
}

}  // namespace
