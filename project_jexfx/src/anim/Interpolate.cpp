#include "anim/Interpolate.h"

#include <cmath>

#include "core/ErrorManager.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "core/Packet.h"
#include "core/Vec3.h"

namespace {

// Beyond this many turns an angle is reduced by division instead of steps.
constexpr double kFarAngle = 16.0 * kTwoPiDouble;
// After the reduction a few steps always suffice; the bound only guards
// against values so large that a step of 2π no longer changes the float.
constexpr int kMaxTurnSteps = 16;

}  // namespace

bool isFiniteValue(float value) {
    return std::isfinite(value);
}

bool acceptReadValues(Packet& packet, std::initializer_list<float> values) {
    if (packet.failed()) return false;
    for (float value : values) {
        if (!std::isfinite(value)) {
            packet.setReadError();
            return false;
        }
    }
    return true;
}

float interpolate(unsigned type, float from, float to, float t) {
    float share;
    if (!easeCurve(t, type, share)) JEX_ERROR("Unknown InterpolatedValue type");
    return from + share * (to - from);
}

float interpolateClamped(unsigned type, float from, float to, float t) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return interpolate(type, from, to, t);
}

float wrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    if (std::fabs(angle) > kFarAngle) angle = float(std::fmod(double(angle), kTwoPiDouble));
    while (angle < 0.0f) angle = float(angle + kTwoPiDouble);
    while (angle >= kTwoPiDouble) angle = float(angle - kTwoPiDouble);
    return angle;
}

float nearestTurn(float angle, float reference) {
    const double distance = double(angle) - double(reference);
    if (std::fabs(distance) > kFarAngle) {
        angle = float(double(reference) + std::remainder(distance, kTwoPiDouble));
    }
    for (int i = 0; i < kMaxTurnSteps && angle - reference > kPiDouble; ++i) {
        angle = float(angle - kTwoPiDouble);
    }
    for (int i = 0; i < kMaxTurnSteps && angle - reference < -kPiDouble; ++i) {
        angle = float(angle + kTwoPiDouble);
    }
    return angle;
}
