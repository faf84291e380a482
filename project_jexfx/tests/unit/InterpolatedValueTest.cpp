/*
 * Checks the interpolation classes by ticking them with chosen steps and comparing value, progress
 * and end points with worked numbers. Progress t grows by speed times the time step, a curve turns
 * t into the share of the way between from and to, and flags select clamping and angle wrapping.
 * Later tests send the state through a Packet, where one method both writes and reads, and the
 * last one compares the free functions with their clamped form. Where a test builds these objects,
 * its EngineScope is created first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "anim/Interpolate.h"
#include "anim/InterpolatedAngle.h"
#include "anim/InterpolatedValue.h"
#include "anim/InterpolatedVector.h"
#include "core/MathConstants.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/FloatEdges.h"

namespace {

// ---- curves through a value -------------------------------------------------

struct CurveCase {
    uint32_t curve;
    float shares[5];  // the share of the way at t = -3, 0, 0.5, 1, 7
};

class InterpolatedValueCurve : public testing::TestWithParam<CurveCase> {
protected:
    EngineScope engine;
};

// A speed of 1 makes the progress equal to the seconds ticked.
// Outside [0, 1] each curve's formula simply continues.
TEST_P(InterpolatedValueCurve, FollowsTheEngineCurveBeyondItsEnds) {
    const CurveCase& c = GetParam();
    const float times[5] = {-3.0f, 0.0f, 0.5f, 1.0f, 7.0f};
    for (int i = 0; i < 5; ++i) {
        // Clamping and angle wrapping are both off; clamping would cut the progress at -3 and 7
        // back to the ends.
        InterpolatedValue value(c.curve, 1.0f, false, false);
        value.setValue(10.0f);
        value.setTarget(30.0f, 0.0f);
        value.tick(0.0, times[i]);
        // For curve 1 at t = 7 the share is 49, so 10 + 20 * 49 = 990 is expected. The tolerance
        // below grows with the value, to 0.099 here.
        const float expected = 10.0f + 20.0f * c.shares[i];
        EXPECT_FLOAT_EQ(value.t, times[i]) << "unclamped progress is kept";
        EXPECT_NEAR(value.value, expected, 1e-4 * std::max(1.0f, std::fabs(expected)))
            << "t = " << times[i];
    }
}

// The rows agree with t for curve 0, t * t for curve 1 and t * (2 - t) for curve 2. Curves 6 to 8
// are back at 0 when t is 1, so they end at the start value and not at the target.
INSTANTIATE_TEST_SUITE_P(
    AllCurves, InterpolatedValueCurve,
    testing::Values(CurveCase{0, {-3, 0, 0.5f, 1, 7}}, CurveCase{1, {9, 0, 0.25f, 1, 49}},
                    CurveCase{2, {-15, 0, 0.75f, 1, -35}}, CurveCase{3, {1, 0, 0.7071068f, 1, -1}},
                    CurveCase{4, {1, 0, 0.2928932f, 1, 1}}, CurveCase{5, {1, 0, 0.5f, 1, 1}},
                    CurveCase{6, {0, 0, 1, 0, 0}}, CurveCase{7, {-6, 0, 1, 0, -12}},
                    CurveCase{8, {-48, 0, 1, 0, -168}}));

TEST(InterpolatedValue, ClampStoresTheProgressInsideTheUnitRange) {
    EngineScope engine;
    InterpolatedValue value(0, 1.0f, true, false);
    value.setTarget(4.0f, 0.0f);
    value.tick(0.0, 7.0);
    EXPECT_FLOAT_EQ(value.t, 1.0f);
    EXPECT_FLOAT_EQ(value.value, 4.0f);
    // Assigned directly because setTarget ignores a speed below 0. Progress becomes 1 - 5 = -4 and
    // is clamped to 0, which brings the value back to its start.
    value.speed = -1.0f;
    value.tick(0.0, 5.0);
    EXPECT_FLOAT_EQ(value.t, 0.0f);
    EXPECT_FLOAT_EQ(value.value, 0.0f);
}

TEST(InterpolatedValue, SpeedOfZeroOrLessKeepsThePreviousSpeed) {
    EngineScope engine;
    InterpolatedValue value(0, 3.0f, true, false);
    // Infinity is greater than 0, so a sign check alone would let it through.
    for (float speed : {0.0f, -1.0f, kInfinity, kNaN}) {
        value.setTarget(1.0f, speed);
        EXPECT_FLOAT_EQ(value.speed, 3.0f) << speed;
    }
    value.setTarget(8.0f, 2.0f);
    // 0.25 seconds at speed 2 make t = 0.5, half the way from 0 to 8.
    value.tick(0.0, 0.25);
    EXPECT_FLOAT_EQ(value.value, 4.0f);
    value.tick(0.0, 0.25);
    EXPECT_FLOAT_EQ(value.value, 8.0f) << "a speed of 2 takes half a second";
}

TEST(InterpolatedValue, RetargetBendsTheRunningMovement) {
    EngineScope engine;
    InterpolatedValue value(0, 1.0f, true, false);
    value.setTarget(10.0f, 0.0f);
    value.tick(0.0, 0.5);
    // Only the end point changes. With from still 0, t = 0.75 gives 0.75 * 20 = 15; the value is
    // not eased over from the 5 it had reached.
    value.retarget(20.0f);
    EXPECT_FLOAT_EQ(value.t, 0.5f);
    EXPECT_FLOAT_EQ(value.from, 0.0f);
    value.tick(0.0, 0.25);
    EXPECT_FLOAT_EQ(value.value, 15.0f);
}

TEST(InterpolatedValue, AngleTakesTheShortWayAndWrapsWhenItArrives) {
    EngineScope engine;
    InterpolatedValue angle(0, 1.0f, true, true);
    angle.setValue(6.2f);
    // From 6.2 down to 0.1 is 6.1, but up through the full turn it is only about 0.183, so the
    // target is stored one turn higher.
    angle.setTarget(0.1f, 0.0f);
    EXPECT_NEAR(angle.to, 0.1f + kTwoPi, 1e-5) << "about 6.383";
    angle.tick(0.0, 0.5);
    // Halfway is about 6.292, just above a turn of 6.283: the value is not wrapped while it moves,
    // only on arrival.
    EXPECT_GT(angle.value, kTwoPi) << "rises through a whole turn";
    angle.tick(0.0, 0.5);
    EXPECT_NEAR(angle.to, 0.1f, 1e-5);
    EXPECT_NEAR(angle.value, 0.1f, 1e-5);
}

TEST(InterpolatedValue, AngleValuesAreWrappedAndRetargetStaysNearThePreviousTarget) {
    EngineScope engine;
    InterpolatedValue angle(0, 1.0f, true, true);
    angle.setValue(-0.5f);
    EXPECT_NEAR(angle.value, kTwoPi - 0.5f, 1e-5);
    // The value is about 5.783. The target 0.2 lies 5.583 below it, but 0.2 plus a turn, 6.483,
    // only 0.7 above.
    angle.setTarget(0.2f, 0.0f);
    EXPECT_NEAR(angle.to, 0.2f + kTwoPi, 1e-5);
    angle.retarget(0.3f);
    EXPECT_NEAR(angle.to, 0.3f + kTwoPi, 1e-5) << "within π of the previous target";
    // At 1e30 neighbouring floats lie much further apart than one turn, so taking off one turn at
    // a time would never change the number or finish.
    angle.retarget(1e30f);
    EXPECT_LE(std::fabs(angle.to - (0.3f + kTwoPi)), 3.1416f) << "a far target still ends";
}

TEST(InterpolatedValue, NonFiniteInputsAreIgnored) {
    EngineScope engine;
    InterpolatedValue value(0, 1.0f, true, true);
    value.setValue(1.0f);
    value.setTarget(2.0f, 0.0f);
    for (float bad : {kNaN, kInfinity, -kInfinity}) {
        // A NaN that got into from or to would spread to every value computed from them, so the
        // whole call has to be dropped.
        value.setValue(bad);
        value.setTarget(bad, 1.0f);
        value.retarget(bad);
    }
    EXPECT_FLOAT_EQ(value.from, 1.0f);
    EXPECT_FLOAT_EQ(value.to, 2.0f);
    value.tick(0.0, 1.0);
    EXPECT_FLOAT_EQ(value.value, 2.0f);
}

TEST(InterpolatedValue, UnknownCurveAndPropertiesAreFatal) {
    EngineScope engine;
    // Curves 0 to 8 exist, so 9 is the first unknown number; the other is the largest uint32_t.
    // The constructor accepts both, and the error comes with the first tick.
    for (uint32_t curve : {9u, 4294967295u}) {
        InterpolatedValue value(curve, 1.0f, false, false);
        EXPECT_FATAL(value.tick(0.0, 0.1), "Unknown InterpolatedValue type");
    }
    InterpolatedValue value(0, 1.0f, false, false);
    EXPECT_FATAL(value.buildPropertyTree(), "Unimplemented.");
}

// ---- wrapAngle ---------------------------------------------------------------

TEST(WrapAngle, BringsEveryAngleIntoOneTurn) {
    struct Case {
        float in, out;
    };
    // -13 needs three turns: two leave it at about -0.434, the third brings it to 5.850. Input
    // that is not finite becomes 0.
    const Case cases[] = {
        {0.0f, 0.0f}, {-0.5f, kTwoPi - 0.5f}, {7.0f, 7.0f - kTwoPi}, {-13.0f, -13.0f + 3 * kTwoPi},
        {kNaN, 0.0f}, {kInfinity, 0.0f},      {-kInfinity, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(wrapAngle(c.in), c.out, 1e-5) << c.in;
    // -1e-9 is the subtle one: adding a turn to it in float rounds to the full turn itself, which
    // already lies outside the range.
    for (float far : {1e30f, -1e30f, 3e8f, 131008.0f, -1e-9f, kTwoPi}) {
        const float wrapped = wrapAngle(far);
        EXPECT_GE(wrapped, 0.0f) << far;
        // Compared in double because the float nearest to 2π is slightly larger than 2π, so a
        // float comparison would accept a value beyond the turn.
        EXPECT_LT(double(wrapped), kTwoPiDouble) << far;
    }
}

// ---- InterpolatedAngle --------------------------------------------------------

TEST(InterpolatedAngle, ShortestPairsAndContinuousPairs) {
    EngineScope engine;
    InterpolatedAngle angle(0, true);
    // 0.1 and 6.0 are 5.9 apart, but with from raised by a turn to 6.383 only 0.383.
    angle.setAngles(0.1f, 6.0f, true);
    EXPECT_NEAR(angle.from, 0.1f + kTwoPi, 1e-5);
    EXPECT_FLOAT_EQ(angle.to, 6.0f);
    // With false, each end is placed near its own previous value instead of near the other end, so
    // a moving pair does not jump by a turn.
    angle.setAngles(0.2f, -0.1f, false);
    EXPECT_NEAR(angle.from, 0.2f + kTwoPi, 1e-5) << "nearest to the old from";
    EXPECT_NEAR(angle.to, kTwoPi - 0.1f, 1e-5) << "nearest to the old to";
    // One bad angle rejects the pair: to keeps its old value although 1.0 is valid.
    angle.setAngles(kNaN, 1.0f, true);
    EXPECT_NEAR(angle.to, kTwoPi - 0.1f, 1e-5);
}

TEST(InterpolatedAngle, ValueAtStaysInsideOneTurn) {
    EngineScope engine;
    InterpolatedAngle angle(0, false);
    angle.setAngles(0.1f, 6.0f, true);
    // Clamping is off, so t = -3 runs on from 6.383 by 3 * 0.383 to about 7.533, which wraps to
    // 1.250. Even a NaN progress must give an angle inside the turn.
    for (float t : {-3.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 7.0f, kNaN}) {
        const float a = angle.valueAt(t);
        EXPECT_GE(a, 0.0f) << t;
        EXPECT_LT(double(a), kTwoPiDouble) << t;
    }
    EXPECT_NEAR(angle.valueAt(1.0f), 6.0f, 1e-5);
    EXPECT_NEAR(angle.valueAt(0.0f), 0.1f, 1e-5);
}

// ---- InterpolatedVector -------------------------------------------------------

TEST(InterpolatedVector, MovesAllComponentsAndKeepsCountingPastTheEnd) {
    EngineScope engine;
    InterpolatedVector vector(0, 1.0f, true);
    vector.setTarget(10.0f, -20.0f, 4.0f);
    vector.tick(0.0, 0.5);
    EXPECT_FLOAT_EQ(vector.value.x, 5.0f);
    EXPECT_FLOAT_EQ(vector.value.y, -10.0f);
    EXPECT_FLOAT_EQ(vector.value.z, 2.0f);
    vector.tick(0.0, 1.5);
    EXPECT_FLOAT_EQ(vector.t, 2.0f);
    EXPECT_FLOAT_EQ(vector.value.x, 10.0f);
    // The stored t is still 2, which counts as the end of the way, so a step of 0 is enough to put
    // x on the new target.
    vector.retarget(30.0f, 0.0f, 0.0f);
    vector.tick(0.0, 0.0);
    EXPECT_FLOAT_EQ(vector.value.x, 30.0f) << "a finished movement jumps to a new target";
    // A single NaN component rejects the whole vector; x stays 0 although its 1.0 is valid.
    vector.setValue(1.0f, kNaN, 1.0f);
    EXPECT_FLOAT_EQ(vector.from.x, 0.0f);
    vector.setValue(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(vector.to.z, 3.0f);
    EXPECT_FLOAT_EQ(vector.t, 0.0f);
}

// ---- state in packets -----------------------------------------------------------

// Writes the source's state and reads it into the target.
template <class T>
bool roundTrip(T& source, T& target) {
    Packet packet(Packet::NETWORK, 256);
    source.serializeState(packet);
    packet.rewindToRead();
    target.serializeState(packet);
    // Being at the end shows that the reader consumed exactly as many bytes as the writer
    // produced.
    return !packet.failed() && packet.isAtEnd();
}

TEST(InterpolatedState, MovementSurvivesAPacketRoundTrip) {
    EngineScope engine;
    InterpolatedValue value(0, 2.0f, true, false);
    value.setValue(1.5f);
    value.setTarget(-3.25f, 0.0f);
    value.tick(0.0, 0.125);
    // Built with a different speed, so the 2 found below can only have come from the packet.
    InterpolatedValue copy(0, 9.0f, true, false);
    ASSERT_TRUE(roundTrip(value, copy));
    EXPECT_FLOAT_EQ(copy.speed, 2.0f);
    EXPECT_FLOAT_EQ(copy.from, 1.5f);
    EXPECT_FLOAT_EQ(copy.to, -3.25f);
    EXPECT_FLOAT_EQ(copy.t, 0.25f);
    // A step of 0 recomputes value from the ends and the progress without advancing it: 1.5 + 0.25
    // * -4.75 = 0.3125 on both sides.
    copy.tick(0.0, 0.0);
    value.tick(0.0, 0.0);
    EXPECT_FLOAT_EQ(copy.value, value.value);

    InterpolatedAngle angle(0, true);
    angle.setAngles(0.5f, 2.5f, true);
    InterpolatedAngle angleCopy(0, true);
    ASSERT_TRUE(roundTrip(angle, angleCopy));
    EXPECT_FLOAT_EQ(angleCopy.from, 0.5f);
    EXPECT_FLOAT_EQ(angleCopy.to, 2.5f);

    InterpolatedVector vector(0, 1.0f, true);
    vector.setValue(1.0f, 2.0f, 3.0f);
    vector.setTarget(-4.0f, 8.0f, 16.0f);
    vector.tick(0.0, 0.5);
    InterpolatedVector vectorCopy(0, 7.0f, true);
    ASSERT_TRUE(roundTrip(vector, vectorCopy));
    EXPECT_FLOAT_EQ(vectorCopy.from.y, 2.0f);
    EXPECT_FLOAT_EQ(vectorCopy.to.x, -4.0f);
    EXPECT_FLOAT_EQ(vectorCopy.t, 0.5f);
    EXPECT_FLOAT_EQ(vectorCopy.speed, 7.0f) << "a vector's speed does not travel";
    // Writing changes the source: its target depth of 16 is gone afterwards, so serializing a
    // vector is not a read-only step.
    EXPECT_EQ(vector.to.z, 0.0f) << "the writer's depth is dropped too";
    EXPECT_EQ(vectorCopy.to.z, 0.0f);
    EXPECT_EQ(vectorCopy.from.z, 0.0f);
}

TEST(InterpolatedState, ATruncatedMovementLeavesTheReaderAlone) {
    EngineScope engine;
    InterpolatedValue value(0, 2.0f, true, false);
    value.setTarget(5.0f, 0.0f);
    Packet packet(Packet::NETWORK, 256);
    value.serializeState(packet);
    packet.rewindToRead();
    // With two bytes missing, fields at the front can still be read, so the reader must have them
    // all before it changes its own state.
    packet.truncate(packet.getLength() - 2);
    InterpolatedValue copy(0, 1.0f, true, false);
    copy.setValue(3.0f);
    copy.serializeState(packet);
    EXPECT_TRUE(packet.failed());
    EXPECT_FLOAT_EQ(copy.speed, 1.0f);
    EXPECT_FLOAT_EQ(copy.from, 3.0f);
    EXPECT_FLOAT_EQ(copy.to, 3.0f);
}

}  // namespace

TEST(Interpolate, ClampedFormStopsAtTheEndsWhereThePlainOneContinues) {
    for (unsigned curve = 0; curve < INTERPOLATION_CURVES; ++curve) {
        // Exact equality holds because the clamped form passes on t = 0 or 1 itself.
        EXPECT_EQ(interpolateClamped(curve, 2.0f, 5.0f, -3.0f),
                  interpolate(curve, 2.0f, 5.0f, 0.0f));
        EXPECT_EQ(interpolateClamped(curve, 2.0f, 5.0f, 7.0f),
                  interpolate(curve, 2.0f, 5.0f, 1.0f));
    }
    // 2 + (5 - 2) * 7 = 23.
    EXPECT_FLOAT_EQ(interpolate(0, 2.0f, 5.0f, 7.0f), 23.0f);

    EngineScope engine;
    InterpolatedVector loose(0, 1.0f, false), clamped(0, 1.0f, true);
    for (InterpolatedVector* v : {&loose, &clamped}) {
        v->setTarget(1.0f, 2.0f, 3.0f);
        // Two seconds at speed 1 make t = 2: unclamped, z runs on to 2 * 3 = 6, while the clamped
        // one stops at 3.
        v->tick(0.0, 2.0);
    }
    EXPECT_FLOAT_EQ(loose.value.z, 6.0f);
    EXPECT_FLOAT_EQ(clamped.value.z, 3.0f);
    EXPECT_FLOAT_EQ(clamped.t, 2.0f) << "the stored progress is never clamped";
}
