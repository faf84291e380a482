#pragma once

#include <cstdint>

// A pixel position in an image or a texture.
struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
};
