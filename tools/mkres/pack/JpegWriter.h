#pragma once

#include <cstdint>
#include <vector>

class RgbaImage;

// Encodes a colour JPEG (baseline, through libjpeg) of an image's red, green
// and blue; the alpha is dropped. The same image and quality always give the
// same bytes.
class JpegWriter {
public:
    static std::vector<uint8_t> encode(const RgbaImage& image, int quality);
};
