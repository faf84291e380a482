#pragma once

#include <initializer_list>

class Packet;

// Scalar easing and angle helpers shared by the interpolated values, angles
// and vectors. The curves themselves are the engine's (easeCurve).

// The number of easing curves: valid curve numbers are 0 to this minus one.
constexpr unsigned INTERPOLATION_CURVES = 9;

// from + the curve's share at t of the way to to. t is not clamped: outside
// [0, 1] the curve continues (curve 0 overshoots, the sine curves keep
// oscillating). A curve number the engine does not know is a fatal
// programming error.
float interpolate(unsigned type, float from, float to, float t);
// interpolate with t clamped to [0, 1] first.
float interpolateClamped(unsigned type, float from, float to, float t);

// The angle brought into [0, 2π) by steps of 2π, each rounded to a float as
// it is taken. A non-finite angle is rejected and gives 0; a very large one
// is first reduced in one division, so the steps always end.
float wrapAngle(float angle);

// The angle moved by whole turns until it lies within π of the reference,
// one rounded turn at a time; far-off angles are first reduced in one
// division and the number of steps is bounded, so it always ends.
float nearestTurn(float angle, float reference);

bool isFiniteValue(float value);

// Whether numbers just read from a packet may be taken: the packet read them
// without error and every one is finite. A non-finite number marks the
// packet as malformed, so that its receiver drops it.
bool acceptReadValues(Packet& packet, std::initializer_list<float> values);
