#pragma once

#include <cstdint>

// The view's size in world units at depth 0 (800 by 600 without a graphics
// device), read as integers, as the chicken and saucer bosses lay out their
// flights and aims.
class BossFieldOfView {
public:
    static int32_t width();
    static int32_t height();
    // The height halved in integers: the top edge lies at +half, the bottom
    // at −half.
    static float halfHeight() { return float(height() / 2); }
};
