/*
 * Checks the geometry of HitCircle: the sweep along its last move, the cone, the beam, and how its
 * centre follows a holder. The sweep, cone and beam are tested from tables, where a fixture writes
 * the circle's fields directly, asks one question and compares the answer with the row. The
 * closing tests go through a holder or updatePosition() instead, and so cover how the previous and
 * current centres come about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/MathConstants.h"
#include "support/EngineScope.h"
#include "world/GameObject.h"
#include "world/HitCircle.h"

namespace {

// A circle placed by hand: where it stood before its last update, where it
// stands now, and its radius.
struct Placement {
    Vec3 previous;
    Vec3 center;
    float radius;
};

class HitCircleTest : public testing::Test {
protected:
    // Sets the fields without updatePosition(), which would overwrite the previous centre with the
    // current one and lose the move under test.
    void place(const Placement& p) {
        circle._previousCenter = p.previous;
        circle._center = p.center;
        circle._radius = p.radius;
    }

    // Declared before the circle, so the engine is set up first and torn down after it.
    EngineScope engine;
    HitCircle circle;
};

struct SweptCase {
    // Becomes part of the Google Test name, so it must be unique within its table and made of
    // letters, digits or underscores.
    std::string name;
    Placement circle;
    Vec3 point;
    // Added to the circle's own radius, but it gives no reach to a circle whose radius is 0.
    float extraRadius;
    bool expected;
};

class SweptContainsTest : public HitCircleTest, public testing::WithParamInterface<SweptCase> {};

TEST_P(SweptContainsTest, SamplesTheMoveFromTheCentreBack) {
    place(GetParam().circle);
    EXPECT_EQ(circle.sweptContains(GetParam().point, GetParam().extraRadius), GetParam().expected);
}

// A move of 100 by a circle of radius 10 is sampled 6 times, at 100, 83.3,
// 66.7, 50, 33.3 and 16.7 along x.
const Placement kLongMove{{0, 0, 0}, {100, 0, 0}, 10};

// In the long move the last sample stands at 16.7, so the point at 10 is 6.7 away and hit, while
// the one at 0 needs a reach of 17. The point (58, 9) is within 10 of the path, yet 12.0 from the
// sample at 50 and 12.5 from the one at 66.7. A distance equal to the radius is a miss. In the
// last row, -984 is 15.25 from the nearest sample, far beyond a radius of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweptContainsTest,
    testing::Values(
        SweptCase{"PreviousCentreIsNeverTested", kLongMove, {0, 0, 0}, 0, false},
        SweptCase{"LastSampleReaches", kLongMove, {10, 0, 0}, 0, true},
        SweptCase{"BetweenTwoSamplesIsMissed", kLongMove, {58, 9, 0}, 0, false},
        SweptCase{"ExtraRadiusWidensTheReach", kLongMove, {0, 0, 0}, 7, true},
        SweptCase{
            "UnmovedCircleIsTestedAtItsCentre", {{5, 5, 0}, {5, 5, 0}, 5}, {9.9f, 5, 0}, 0, true},
        SweptCase{"TheRimItselfIsOutside", {{5, 5, 0}, {5, 5, 0}, 5}, {10, 5, 0}, 0, false},
        SweptCase{"MoveShorterThanADiameterTestsTheCentreOnly",
                  {{0, 0, 0}, {15, 0, 0}, 10},
                  {0, 0, 0},
                  0,
                  false},
        SweptCase{"DepthCounts", {{0, 0, 0}, {0, 0, 0}, 5}, {0, 0, 6}, 0, false},
        SweptCase{"RadiusZeroNeverMatchesStanding", {{0, 0, 0}, {0, 0, 0}, 0}, {0, 0, 0}, 5, false},
        SweptCase{"RadiusZeroNeverMatchesMoving", {{0, 0, 0}, {50, 0, 0}, 0}, {50, 0, 0}, 5, false},
        // A teleport of 2000 by a circle of radius 1 takes the capped 64
        // samples, spread over the whole move: the last is 31.25 short of
        // the previous centre.
        SweptCase{"CappedSamplesSpanTheWholeMove",
                  {{-1000, 0, 0}, {1000, 0, 0}, 1},
                  {-968.75f, 0, 0},
                  0,
                  true},
        SweptCase{
            "CappedSamplesLeaveGaps", {{-1000, 0, 0}, {1000, 0, 0}, 1}, {-984, 0, 0}, 0, false}),
    [](const testing::TestParamInfo<SweptCase>& info) { return info.param.name; });

// The last sample is 16.7 from the other circle: radii of 10 + 6 = 16 fall short, 10 + 7 = 17
// reach it.
TEST_F(HitCircleTest, SweptOverlapsReachesTheSumOfTheRadii) {
    place(kLongMove);
    HitCircle other;
    other._center = Vec3(0, 0, 0);
    other._radius = 6;
    EXPECT_FALSE(circle.sweptOverlaps(&other));
    other._radius = 7;
    EXPECT_TRUE(circle.sweptOverlaps(&other));
    // Only this circle's move is swept, never the other's.
    EXPECT_FALSE(other.sweptOverlaps(&circle));
}

struct ConeCase {
    std::string name;
    Placement circle;
    float heading;
    float aperture;
    // Also accepts a circle whose last move took its centre from one side of the axis to the
    // other, even if it touches the axis at neither end.
    bool bAlsoPrevious;
    bool expected;
};

class ConeTest : public HitCircleTest, public testing::WithParamInterface<ConeCase> {};

TEST_P(ConeTest, FromTheOrigin) {
    place(GetParam().circle);
    EXPECT_EQ(circle.inCone(Vec3(0, 0, 0), GetParam().heading, GetParam().aperture,
                            GetParam().bAlsoPrevious),
              GetParam().expected);
}

// Being in front is judged by the centre: the circle in the first row covers the origin and still
// fails. With no aperture the circle must touch the axis, so with radius 5 an offset of 4 passes
// and 6 fails. At 100 along the axis, an aperture of kPi / 2 takes in an offset of 70 with radius
// 0, and one of 80 with radius 10 but not 5, which puts the edge between 70 and 75. A crossing
// counts only if the move also began in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConeTest,
    testing::Values(
        ConeCase{"Behind", {{}, {-10, 0, 0}, 50}, 0, kPi, false, false},
        ConeCase{"NoApertureTouchingTheAxis", {{}, {100, 4, 0}, 5}, 0, 0, false, true},
        ConeCase{"NoApertureOffTheAxis", {{}, {100, 6, 0}, 5}, 0, 0, false, false},
        ConeCase{"InsideTheAperture", {{}, {100, 70, 0}, 0}, 0, kPi / 2, false, true},
        ConeCase{"EdgeWithinItsRadius", {{}, {100, -80, 0}, 10}, 0, kPi / 2, false, true},
        ConeCase{"OutsideTheAperture", {{}, {100, -80, 0}, 5}, 0, kPi / 2, false, false},
        ConeCase{"HeadingUp", {{}, {-4, 100, 0}, 5}, kPi / 2, 0, false, true},
        ConeCase{"CrossedTheAxis", {{100, -20, 0}, {100, 20, 0}, 1}, 0, 0, true, true},
        ConeCase{"CrossingNotAskedFor", {{100, -20, 0}, {100, 20, 0}, 1}, 0, 0, false, false},
        ConeCase{"StayedOnOneSide", {{100, 30, 0}, {100, 20, 0}, 1}, 0, 0, true, false},
        ConeCase{"CrossedFromBehind", {{-100, -20, 0}, {100, 20, 0}, 1}, 0, 0, true, false}),
    [](const testing::TestParamInfo<ConeCase>& info) { return info.param.name; });

struct BeamCase {
    std::string name;
    Vec3 center;
    float radius;
    float halfWidth;
    bool expected;
    // This and the angle are compared for hits alone; rows that expect a miss leave them 0.
    float distance;
    // Direction from the circle's centre towards the point of impact, in radians: kPi for a beam
    // along +x that strikes head on.
    float impactAngle;
};

// A beam from (0, 0) along +x, 100 long.
class BeamTest : public HitCircleTest, public testing::WithParamInterface<BeamCase> {};

TEST_P(BeamTest, HitDistanceAndAngle) {
    const BeamCase& c = GetParam();
    place({c.center, c.center, c.radius});
    float distance = -1;
    float angle = -1;
    ASSERT_EQ(circle.intersectsBeam(Vec3(0, 0, 0), 0, 100, c.halfWidth, &distance, &angle),
              c.expected);
    if (!c.expected) return;
    EXPECT_NEAR(distance, c.distance, 1e-4);
    EXPECT_NEAR(angle, c.impactAngle, 1e-5);
}

// How far the entry lies before the centre falls with the square of the sideways offset over the
// radius. At offset 5 and radius 10 it is 10 * (1 - 0.25) = 7.5, so the distance is 42.5, and the
// angle turns by 0.25 of a quarter circle. At offset 10 both reach their end: distance 50 and a
// full quarter turn, to either side. The half width decides whether the beam hits, not where. An
// origin inside the circle gives distance 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeamTest,
    testing::Values(
        BeamCase{"OriginInsideTheCircle", {3, 4, 0}, 10, 1, true, 0, std::atan2(4.0f, 3.0f) + kPi},
        BeamCase{"ThroughTheCentre", {50, 0, 0}, 10, 5, true, 40, kPi},
        BeamCase{"GrazingFromTheLeft", {50, 10, 0}, 10, 5, true, 50, 1.5f * kPi},
        BeamCase{"GrazingFromTheRight", {50, -10, 0}, 10, 5, true, 50, 0.5f * kPi},
        BeamCase{"HalfWayOff", {50, 5, 0}, 10, 0, true, 42.5f, kPi + 0.25f * kPi / 2},
        // Near the origin, where the rounding of the sideways axis leaves
        // the rim exactly on the beam's edge.
        BeamCase{"ThinBeamMissesTheRim", {1, 10, 0}, 10, 0, false, 0, 0},
        BeamCase{"EntryWithinTheLength", {105, 0, 0}, 10, 1, true, 95, kPi},
        BeamCase{"EntryBeyondTheLength", {108, 9, 0}, 10, 1, false, 0, 0},
        BeamCase{"BeyondLengthAndRadius", {111, 0, 0}, 10, 50, false, 0, 0},
        BeamCase{"BehindTheOrigin", {-5, 20, 0}, 10, 50, false, 0, 0},
        BeamCase{"PointCircleOnTheAxis", {50, 0, 0}, 0, 1, true, 50, kPi}),
    [](const testing::TestParamInfo<BeamCase>& info) { return info.param.name; });

// The circle is that of EntryBeyondTheLength, entered at 108 - 1.9 = 106.1. Asking for the
// distance turns it into a miss; with a null distance the entry is not held against the length of
// 100. Either output pointer may be null.
TEST_F(HitCircleTest, BeamWithoutDistanceCountsEntriesBeyondItsLength) {
    place({{108, 9, 0}, {108, 9, 0}, 10});
    float angle = 0;
    EXPECT_TRUE(circle.intersectsBeam(Vec3(0, 0, 0), 0, 100, 1, nullptr, &angle));
    EXPECT_TRUE(circle.intersectsBeam(Vec3(0, 0, 0), 0, 100, 1, nullptr, nullptr));
    EXPECT_TRUE(std::isfinite(angle));
}

// The offset of 10 doubles to 20 by the scale and turns by kPi / 2 onto +y, so the centre is at
// (100, 50 + 20). The offset's z of 7 is dropped.
TEST_F(HitCircleTest, CentreFollowsTheHoldersTransform) {
    GameObject holder;
    const Vec3 position(100, 50, 0);
    const Vec3 rotation(0, 0, kPi / 2);
    holder.set(nullptr, &position, &rotation, nullptr);
    holder.setScale(2);
    holder._hitCircles.addLast(&circle);
    circle.local_attach(&holder, Vec3(10, 0, 7), 5);
    EXPECT_NEAR(circle._center.x, 100, 1e-4);
    EXPECT_NEAR(circle._center.y, 70, 1e-4);
    EXPECT_FLOAT_EQ(circle._relativePos.z, 0);
    // The offset is scaled with the holder, the radius is not.
    EXPECT_FLOAT_EQ(circle._radius, 5);

    const Vec3 moved(0, 0, 0);
    // Moving the holder updates its linked circles at once: the old centre becomes the previous
    // one. The null arguments leave rotation and scale alone, so the centre is still 20 above the
    // holder.
    holder.set(nullptr, &moved, nullptr, nullptr);
    EXPECT_NEAR(circle._previousCenter.y, 70, 1e-4);
    EXPECT_NEAR(circle._center.y, 20, 1e-4);
    // The circle belongs to the fixture and outlives the local holder, so it leaves the holder's
    // list before the holder is destroyed.
    holder._hitCircles.unlinkChild(&circle);
}

// An update without a holder still copies the centre into the previous centre, so the old move
// from 1 to 2 ends and is not swept again. Damage has nobody to go to and returns 0.
TEST_F(HitCircleTest, WithoutHolderTheCentreStays) {
    place({{1, 1, 0}, {2, 2, 0}, 3});
    circle.updatePosition();
    EXPECT_FLOAT_EQ(circle._previousCenter.x, 2);
    EXPECT_FLOAT_EQ(circle._center.x, 2);
    EXPECT_EQ(circle.applyDamage(nullptr, 10, 1, Vec3()), 0);
}

}  // namespace
