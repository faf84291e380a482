/*
 * Checks cubic path segments against a Bezier formula worked out here, and then the path that
 * chains them. Points with tangents go in through addPoint, closeLoop joins the end back to the
 * start, and evaluation turns a distance, absolute or as a fraction of the length, into a point
 * and an optional heading. Seven chords per segment give the length, and headings are interpolated
 * between samples. The last tests send a path through a packet and back, feed it malformed state,
 * and evaluate it with no segment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "core/Packet.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "world/BezierPath.h"
#include "world/BezierSegment.h"

namespace {

float distance(Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The Bernstein form of the cubic with control points p0, p0 + m0, p1 - m1,
// p1, one axis at a time.
float bezier(float p0, float m0, float p1, float m1, float t) {
    // The four weights add up to 1 for each t, so t = 0 gives p0 exactly and t = 1 gives p1.
    const float s = 1.0f - t;
    return (s * s * s) * p0 + (3 * s * s * t) * (p0 + m0) + (3 * s * t * t) * (p1 - m1) +
           (t * t * t) * p1;
}
Vec3 bezier(Vec3 p0, Vec3 m0, Vec3 p1, Vec3 m1, float t) {
    return Vec3(bezier(p0.x, m0.x, p1.x, m1.x, t), bezier(p0.y, m0.y, p1.y, m1.y, t),
                bezier(p0.z, m0.z, p1.z, m1.z, t));
}

// Each vector argument is evaluated once into a local, so a call that also writes a heading runs a
// single time and the heading can be read afterwards.
#define EXPECT_NEAR_VEC(expected, actual, tolerance) \
    do {                                             \
        const Vec3 e_ = (expected);                  \
        const Vec3 a_ = (actual);                    \
        EXPECT_NEAR(e_.x, a_.x, tolerance);          \
        EXPECT_NEAR(e_.y, a_.y, tolerance);          \
        EXPECT_NEAR(e_.z, a_.z, tolerance);          \
    } while (0)

// The node is cast and dereferenced unchecked: n must be below the segment count, which the tests
// assert first where it could differ.
const BezierSegment& segmentAt(const BezierPath& path, int n) {
    return *static_cast<const BezierSegment*>(path.segments.childAt(n));
}

class BezierPathTest : public testing::Test {
protected:
    // Declared before the path, so the engine is up before the path is constructed and outlives
    // its destruction.
    EngineScope engine;
    BezierPath path;
};

TEST_F(BezierPathTest, FirstPointOnlyWaitsEachLaterOneAppendsASegment) {
    path.addPoint(Vec3(0, 0, 0), Vec3(10, 0, 0));
    EXPECT_FALSE(path.hasSegments());
    EXPECT_EQ(0.0f, path.length);

    path.addPoint(Vec3(100, 0, 0), Vec3(0, 10, 0));
    path.addPoint(Vec3(100, 100, 0), Vec3(-5, 0, 0));
    ASSERT_EQ(2, path.segments.countChildren());
    const BezierSegment& second = segmentAt(path, 1);
    // Each segment starts where the previous ends, with the same tangent.
    EXPECT_NEAR_VEC(Vec3(100, 0, 0), second.p0, 0);
    EXPECT_NEAR_VEC(Vec3(0, 10, 0), second.m0, 0);
    EXPECT_FLOAT_EQ(segmentAt(path, 0).length + second.length, path.length);
}

// The segment is the Bezier curve whose inner control points are the start
// plus its tangent and the end minus its tangent.
TEST_F(BezierPathTest, SegmentPointsFollowTheControlPointsAndLengthIsSevenChords) {
    struct Case {
        Vec3 p0, m0, p1, m1;
    };
    // The last case starts and ends at the same point, but its end tangent pulls the curve out and
    // back, so its length is not zero.
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(100, 0, 0), Vec3(100, 100, 0), Vec3(0, 100, 0)},
        {Vec3(-200, 50, 0), Vec3(0, -300, 0), Vec3(150, -20, 0), Vec3(40, 40, 0)},
        {Vec3(5, 5, 0), Vec3(0, 0, 0), Vec3(5, 5, 0), Vec3(60, 0, 0)},
    };
    for (const Case& c : cases) {
        const BezierSegment segment(c.p0, c.m0, c.p1, c.m1);
        float chords = 0.0f;
        Vec3 previous = c.p0;
        // Eight samples at t = 0, 1/7 up to 1 bound the seven chords. Their sum is the length the
        // path measures distances with, slightly short of the true arc on a curve.
        for (int i = 1; i <= 7; ++i) {
            Vec3 sample = bezier(c.p0, c.m0, c.p1, c.m1, i / 7.0f);
            chords += distance(previous, sample);
            previous = sample;
        }
        EXPECT_NEAR(chords, segment.length, 1e-2f);
        for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            EXPECT_NEAR_VEC(bezier(c.p0, c.m0, c.p1, c.m1, t), segment.pointAt(t), 1e-3f);
        }
    }
}

// With both tangents zero the segment is the straight line, slow at its ends.
TEST_F(BezierPathTest, ZeroTangentsGiveTheStraightLineFasterInTheMiddle) {
    path.addPoint(Vec3(0, 0, 0), Vec3());
    path.addPoint(Vec3(300, 400, 0), Vec3());
    // The samples lie in order on one line, so the chords add up to the exact distance, 500 for a
    // 300 by 400 step.
    EXPECT_NEAR(500.0f, path.length, 1e-3f);

    float heading = 0.0f;
    // A quarter of the distance gives t = 0.25, where 3t² - 2t³ = 0.15625.
    EXPECT_NEAR_VEC(Vec3(46.875f, 62.5f, 0), path.evaluateNormalized(0.25f, &heading), 1e-3f);
    EXPECT_NEAR_VEC(Vec3(150, 200, 0), path.evaluateNormalized(0.5f, &heading), 1e-3f);
    EXPECT_NEAR(std::atan2(400.0f, 300.0f), heading, 1e-4f);
    // The last heading is the direction of the last chord.
    EXPECT_NEAR(std::atan2(400.0f, 300.0f), segmentAt(path, 0).headings[7], 1e-5f);
}

TEST_F(BezierPathTest, DistancesOffAnOpenPathStopAtItsEnds) {
    path.addPoint(Vec3(0, 0, 0), Vec3(0, 50, 0));
    path.addPoint(Vec3(100, 0, 0), Vec3(0, -30, 0));
    float heading = 0.0f;

    // Three times the length does not wrap here, because the path was not closed.
    EXPECT_NEAR_VEC(Vec3(100, 0, 0), path.evaluate(path.length * 3, &heading), 1e-4f);
    // The end tangent points down.
    EXPECT_NEAR(-kPi / 2, heading, 1e-5f);

    // A distance before the start takes the first sampled heading, which is only close to the
    // start tangent's direction, hence the wider tolerance below.
    EXPECT_NEAR_VEC(Vec3(0, 0, 0), path.evaluate(-40.0f, &heading), 1e-4f);
    EXPECT_NEAR(segmentAt(path, 0).headings[0], heading, 1e-5f);
    EXPECT_NEAR(kPi / 2, heading, 0.05f);
}

TEST_F(BezierPathTest, DistancesOnALoopWrapAndANegativeOneClampsToTheStart) {
    path.addPoint(Vec3(0, 0, 0), Vec3(0, 80, 0));
    path.addPoint(Vec3(200, 0, 0), Vec3(0, -80, 0));
    path.closeLoop();
    ASSERT_TRUE(path.bLooped);
    ASSERT_EQ(2, path.segments.countChildren());
    EXPECT_NEAR_VEC(Vec3(0, 0, 0), segmentAt(path, 1).p1, 0);

    // The fraction 1.5 is one whole lap more than 0.5. A negative distance is treated differently:
    // a quarter lap back gives the start, not the point at three quarters.
    const Vec3 half = path.evaluateNormalized(0.5f, nullptr);
    EXPECT_NEAR_VEC(half, path.evaluateNormalized(1.5f, nullptr), 1e-3f);
    EXPECT_NEAR_VEC(Vec3(0, 0, 0), path.evaluate(-0.25f * path.length, nullptr), 1e-4f);
}

TEST_F(BezierPathTest, HeadingsBetweenSamplesTurnTheShorterWay) {
    // The geometry is irrelevant, since the headings under test are overwritten. A parameter of (i
    // + f) / 7 falls the fraction f of the way from sample i to sample i + 1.
    BezierSegment segment(Vec3(), Vec3(), Vec3(1, 0, 0), Vec3());
    const float deg = kPi / 180.0f;
    segment.headings[0] = 350 * deg;
    segment.headings[1] = 10 * deg;
    // -160° is the same direction as 200°. Going down from 10°, taken as 370°, is a turn of 170°
    // instead of 190°, and its middle is 285°.
    segment.headings[2] = -160 * deg;
    segment.headings[3] = 20 * deg;
    // -40° is 320°, so the turn runs from 380° down to 320°, and a quarter of it gives 365°.
    segment.headings[4] = -40 * deg;
    // 350° to 10° through 0°, not through 180°.
    EXPECT_NEAR(0.0f, std::remainder(segment.headingAt(0.5f / 7.0f), 2 * kPi), 1e-4f);
    // 10° to 200° backwards through 0°.
    EXPECT_NEAR(285 * deg, segment.headingAt(1.5f / 7.0f), 1e-4f);
    // 20° to 320° backwards; the result is not wrapped.
    EXPECT_NEAR(365 * deg, segment.headingAt(3.25f / 7.0f), 1e-4f);
}

TEST_F(BezierPathTest, StateRoundTripRoundsToHalfFloatsAndDropsZ) {
    path.addPoint(Vec3(-100.3f, 20.7f, 9.0f), Vec3(10.1f, 0, 3.0f));
    path.addPoint(Vec3(50.9f, 120.2f, 0), Vec3(0, 33.3f, 0));
    path.addPoint(Vec3(200, -40.4f, 0), Vec3(-12, 8, 0));
    path.closeLoop();
    Packet packet(Packet::NETWORK, 256);
    path.serializeState(packet);
    packet.rewindToRead();

    BezierPath copy;
    copy.addPoint(Vec3(1, 1, 0), Vec3());  // replaced by what is read
    copy.serializeState(packet);
    ASSERT_FALSE(packet.failed());
    EXPECT_TRUE(packet.isAtEnd());
    EXPECT_TRUE(copy.bLooped);
    // The lone point added above was still waiting for a successor; reading must discard it too,
    // or the next addPoint would join onto it.
    EXPECT_FALSE(copy.bHasStart);
    ASSERT_EQ(3, copy.segments.countChildren());
    // A half float keeps 11 significant bits, so rounding is off by at most 1/2048 of the value,
    // half of this tolerance. Coordinates up to 256 are off by at most 0.0625, within the 0.1
    // below.
    EXPECT_NEAR(path.length, copy.length, path.length / 1024);
    for (int i = 0; i < 3; ++i) {
        const BezierSegment& sent = segmentAt(path, i);
        const BezierSegment& read = segmentAt(copy, i);
        EXPECT_NEAR_VEC(Vec3(sent.p0.x, sent.p0.y, 0), read.p0, 0.1f);
        EXPECT_NEAR_VEC(Vec3(sent.m0.x, sent.m0.y, 0), read.m0, 0.1f);
        EXPECT_NEAR_VEC(sent.p1, read.p1, 0.1f);
        EXPECT_NEAR(sent.length, read.length, 0.5f);
    }
    EXPECT_NEAR_VEC(path.evaluateNormalized(0.3f, nullptr), copy.evaluateNormalized(0.3f, nullptr),
                    1.0f);
}

// A path as a peer might send it: looped bit, length, count, then vectors.
std::unique_ptr<Packet> pathPacket(float length, int count, int vectors) {
    auto packet = std::make_unique<Packet>(Packet::NETWORK, 1024);
    bool looped = false;
    packet->doBool(looped);
    packet->doHalf(length);
    // The count is written independently of the number of vectors, so the two can disagree. A
    // consistent path of n segments has 2(n + 1) vectors, a point and a tangent for each end.
    packet->doInt(count);
    for (int i = 0; i < vectors; ++i) {
        Vec3 v(float(i), 1.0f, 0.0f);
        packet->doVector2Half(v);
    }
    packet->rewindToRead();
    return packet;
}

TEST_F(BezierPathTest, CorruptPathStateIsRejectedAndLeavesThePathEmpty) {
    struct Case {
        const char* what;
        float length;
        int count;
        int vectors;
    };
    // Three segments need eight vectors, so six fall short. The last two cases carry the four
    // vectors that one segment needs, leaving the count or the length as the only fault.
    const Case cases[] = {
        {"more segments than bytes", 100.0f, 3, 6},
        {"a count far beyond the packet", 100.0f, 0x7FFFFFF, 8},
        {"a negative count", 100.0f, -1, 4},
        {"a negative length", -5.0f, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BezierPath read;
        // The path starts with a real segment, so the checks below show that a failed read empties
        // it.
        read.addPoint(Vec3(), Vec3());
        read.addPoint(Vec3(5, 0, 0), Vec3());
        auto packet = pathPacket(c.length, c.count, c.vectors);
        read.serializeState(*packet);
        EXPECT_TRUE(packet->failed());
        EXPECT_FALSE(read.hasSegments());
        EXPECT_EQ(0.0f, read.length);
    }
    // The same count as the first case, now with all eight vectors, is accepted, although the
    // stated length is far longer than the curve.
    auto fits = pathPacket(100.0f, 3, 8);
    path.serializeState(*fits);
    EXPECT_FALSE(fits->failed());
    EXPECT_EQ(3, path.segments.countChildren());
}

TEST_F(BezierPathTest, EvaluatingAPathWithoutSegmentIsFatal) {
    // A single point creates no segment, so there is nothing to evaluate.
    path.addPoint(Vec3(), Vec3());
    EXPECT_FATAL(path.evaluateNormalized(0.5f, nullptr), "Assertion failed");
}

}  // namespace
