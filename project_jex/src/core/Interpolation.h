#pragma once

#include "core/Vec3.h"

// out := a + s × (b - a), where s is t clamped to [0, 1] and shaped by the curve:
//   0 t (linear)                      5 (1 - cos(t·π)) / 2 (sine ease in and out)
//   1 t² (ease in)                    6 sin(t·π) (out and back along a sine arch)
//   2 1 - (1 - t)² (ease out)         7 2t below 0.5, else 2(1 - t) (out and back linearly)
//   3 sin(t·π/2) (sine ease out)      8 4t(1 - t) (out and back along a parabola)
//   4 1 - cos(t·π/2) (sine ease in)
// Any other curve leaves out unchanged. out may be a or b.
void interpolateVec3(Vec3& out, const Vec3& a, const Vec3& b, float t, unsigned curve);

// The curve that slows to a stop at b: what things flung outwards fly along.
constexpr unsigned kCurveEaseOut = 2;

// The curve's share s at t, with t taken as it is: outside [0, 1] each
// formula simply continues. False for a curve number outside 0 to 8.
bool easeCurve(float t, unsigned curve, float& s);

// The cubic Bezier curve from start to end whose handles are offsets: the
// start handle points away from the start, the end handle into the end.
// t is clamped to [0, 1].
void interpolateBezier(Vec3& out, const Vec3& start, const Vec3& startHandle, const Vec3& end,
                       const Vec3& endHandle, float t);
