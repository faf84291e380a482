#pragma once

#include <cstdint>
#include <vector>

// A picture as the resource files store it: rows top first, each pixel four
// bytes red, green, blue and alpha, the colour not multiplied by the alpha.
class RgbaImage {
public:
    RgbaImage(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // The four bytes of the pixel; x and y must lie inside the image.
    uint8_t* pixel(int x, int y);
    const uint8_t* pixel(int x, int y) const;
    const std::vector<uint8_t>& bytes() const { return _bytes; }

private:
    int _width;
    int _height;
    std::vector<uint8_t> _bytes;
};
