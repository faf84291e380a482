/*
 * Keeps a picture in one zero-filled buffer, so a new image starts fully transparent, and finds a
 * pixel's bytes from its row and column without checking bounds.
 */
#include "pack/RgbaImage.h"

#include <stdexcept>

RgbaImage::RgbaImage(int width, int height) : _width(width), _height(height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("an image needs a positive size");
    // Each factor is widened to size_t first, so a large picture does not overflow int.
    _bytes.assign(size_t(width) * size_t(height) * 4, 0);
}

uint8_t* RgbaImage::pixel(int x, int y) {
    return &_bytes[(size_t(y) * size_t(_width) + size_t(x)) * 4];
}

const uint8_t* RgbaImage::pixel(int x, int y) const {
    return &_bytes[(size_t(y) * size_t(_width) + size_t(x)) * 4];
}
