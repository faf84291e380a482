#include "anim/CosmeticRandom.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr float kTwoPi = 6.283185307179586f;
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

float cosmeticRandom() {
    return float(std::rand() & 0xFFFF) / 65536.0f;
}

FanPiece drawFanPiece(float direction, float spread, float travelMin, float travelMax) {
    const float w = 2.0f * cosmeticRandom() - 1.0f;
    float travel = travelMin + cosmeticRandom() * (travelMax - travelMin);
    // The rounded constant 2π is not below 2π, so it counts as a full circle.
    if (spread < kTwoPi) travel *= float(std::cos(double(w) * kHalfPi));
    return FanPiece{direction + w * spread / 2.0f, travel};
}
