/*
 * Measures a cubic segment once, in the constructor, and answers later questions from what it
 * stored. build walks the curve through pointAt and fills both length and headings; headingAt then
 * reads only that table, while pointAt and draw work from the end points and tangents. The four
 * vectors therefore have to keep their values after construction, or the length and the headings
 * no longer belong to the curve.
 */
#include "world/BezierSegment.h"

#include <cmath>

#include "anim/Interpolate.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "gfx/DrawPrimitives.h"
#include "world/MotionDebugDraw.h"

namespace {

// The heading of a sample is the direction to the curve a little further on.
constexpr float kHeadingProbe = 0.0078125f;

float distance(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float direction(const Vec3& from, const Vec3& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

}  // namespace

BezierSegment::BezierSegment(const Vec3& p0, const Vec3& m0, const Vec3& p1, const Vec3& m1)
    : p0(p0), m0(m0), p1(p1), m1(m1) {
    build();
}

Vec3 BezierSegment::pointAt(float t) const {
    Vec3 out;
    interpolateBezier(out, p0, m0, p1, m1, t);
    return out;
}

// The length is that of the polyline through the samples and the end point:
// seven chords.
void BezierSegment::build() {
    length = 0.0f;
    Vec3 previous = p0;
    const int last = kSampleCount - 1;
    for (int i = 0; i < last; ++i) {
        const float t = float(i) / float(last);
        const Vec3 a = pointAt(t);
        headings[i] = direction(a, pointAt(t + kHeadingProbe));
        // The first pass adds zero, because previous and the curve's start are both p0. Passes 1
        // to 6 add six chords and the line after the loop adds the seventh, up to p1.
        length += distance(previous, a);
        previous = a;
    }
    // A zero end tangent has no direction, so the last heading is then that of the final chord,
    // from the sample at 6/7 to p1.
    const bool hasEndTangent = m1.x != 0.0f || m1.y != 0.0f || m1.z != 0.0f;
    headings[last] = hasEndTangent ? std::atan2(m1.y, m1.x) : direction(previous, p1);
    length += distance(previous, p1);
}

void BezierSegment::draw() {
    using Draw = MotionDebugDraw;
    Vertex points[Draw::kCurvePoints];
    for (int i = 0; i < Draw::kCurvePoints; ++i) {
        points[i] = Draw::vertex(pointAt(float(i) / float(Draw::kCurvePoints - 1)), Draw::RED);
    }
    DrawPrimitives::drawVertices(points, Draw::kCurvePoints, PRIMITIVE_POINTS);
    const Vec3 startTip(p0.x + m0.x, p0.y + m0.y, p0.z + m0.z);
    const Vec3 endTip(p1.x + m1.x, p1.y + m1.y, p1.z + m1.z);
    Draw::line(p0, startTip, Draw::DARK_GREEN, Draw::GREEN);
    Draw::line(p1, endTip, Draw::DARK_GREEN, Draw::GREEN);
    const float t = std::fmin(1.0f, std::fmax(0.0f, float(std::fmod(Draw::clock() * 0.125, 1.0))));
    Draw::marker(pointAt(t), headingAt(t), Draw::DARK_GREEN, Draw::GREEN);
}

float BezierSegment::headingAt(float t) const {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float x = t * float(kSampleCount - 1);
    const int k = int(x);
    // At t = 1, x is 7 and there is no entry 8 to interpolate towards.
    if (k >= kSampleCount - 1) return headings[kSampleCount - 1];
    const float f = std::fmod(x, 1.0f);
    float a = wrapAngle(headings[k]);
    const float b = wrapAngle(headings[k + 1]);
    // With a = 0.1 and b = 6.2 the gap is 6.1, more than half a turn, so a becomes about 6.38 and
    // the result runs down to 6.2 instead of sweeping almost a full circle.
    if (b - a > kPi) {
        a += kTwoPi;
    } else if (a - b > kPi) {
        a -= kTwoPi;
    }
    return a + (b - a) * f;
}
