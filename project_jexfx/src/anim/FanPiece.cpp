#include "anim/FanPiece.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"

FanPiece drawFanPiece(float direction, float spread, float travelMin, float travelMax) {
    const float w = 2.0f * cosmeticRandom() - 1.0f;
    float travel = travelMin + cosmeticRandom() * (travelMax - travelMin);
    // The rounded constant 2π is not below 2π, so it counts as a full circle.
    if (spread < kTwoPi) travel *= float(std::cos(double(w) * kHalfPiDouble));
    return FanPiece{direction + w * spread / 2.0f, travel};
}
