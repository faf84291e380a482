#pragma once

#include <cstdint>

// A rectangle of image pixels; right and bottom are exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // Inside an image of width by height pixels, its edges in order; an empty
    // rectangle may lie within.
    bool liesWithin(int32_t imageWidth, int32_t imageHeight) const {
        return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= imageWidth &&
               bottom <= imageHeight;
    }
};
