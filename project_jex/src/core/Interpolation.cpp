/*
 * Blends points along shaped paths: easeCurve turns time into a share, interpolateVec3 applies it
 * to each axis, and interpolateBezier nests linear blends.
 */
#include "core/Interpolation.h"

#include <cmath>

#include "core/MathConstants.h"

namespace {
// Adding this to a sine's angle gives minus the cosine, so curves 4 and 5 start at 0.
constexpr double THREE_HALF_PI = 3 * kHalfPiDouble;
}  // namespace

// The curves written as the sine forms they have always had, each sine
// rounded to float, so motion matches to the last bit.
bool easeCurve(float t, unsigned curve, float& s) {
    switch (curve) {
        case 0:
            s = t;
            return true;
        case 1:
            s = t * t;
            return true;
        case 2:
            s = 1.0f - (1.0f - t) * (1.0f - t);
            return true;
        case 3:
            s = static_cast<float>(std::sin(t * kHalfPiDouble));
            return true;
        case 4:
            s = static_cast<float>(std::sin(t * kHalfPiDouble + THREE_HALF_PI)) + 1.0f;
            return true;
        case 5:
            s = static_cast<float>(std::sin(t * kPiDouble + THREE_HALF_PI)) * 0.5f + 0.5f;
            return true;
        case 6:
            s = static_cast<float>(std::sin(t * kPiDouble));
            return true;
        case 7:
            s = t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
            return true;
        case 8:
            // At t = 0.25 this is 1 - 0.5 × 0.5 = 0.75, the same as 4t(1 - t).
            s = 1.0f - (1.0f - 2.0f * t) * (1.0f - 2.0f * t);
            return true;
        default:
            return false;
    }
}

void interpolateVec3(Vec3& out, const Vec3& a, const Vec3& b, float t, unsigned curve) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float s;
    // s is unset when the curve is unknown, so it must not be used.
    if (!easeCurve(t, curve, s)) return;
    out = Vec3(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z));
}

void interpolateBezier(Vec3& out, const Vec3& start, const Vec3& startHandle, const Vec3& end,
                       const Vec3& endHandle, float t) {
    Vec3 p1(start.x + startHandle.x, start.y + startHandle.y, start.z + startHandle.z);
    Vec3 p2(end.x - endHandle.x, end.y - endHandle.y, end.z - endHandle.z);
    Vec3 q0, q1, q2, r0, r1;
    // Repeated halving of the problem: four points give three, then two, then one. At t = 0.5 the
    // points weigh 1/8, 3/8, 3/8 and 1/8. Only the last step writes out, after start and end have
    // been used.
    interpolateVec3(q0, start, p1, t, 0);
    interpolateVec3(q1, p1, p2, t, 0);
    interpolateVec3(q2, p2, end, t, 0);
    interpolateVec3(r0, q0, q1, t, 0);
    interpolateVec3(r1, q1, q2, t, 0);
    interpolateVec3(out, r0, r1, t, 0);
}
