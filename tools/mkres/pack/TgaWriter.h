#pragma once

#include <cstdint>
#include <vector>

class RgbaImage;

// Encodes the one TGA kind the engine reads: uncompressed true colour, 32 bits
// per pixel with 8 bits of alpha, rows bottom first, bytes blue, green, red,
// alpha, no image id and no colour map.
class TgaWriter {
public:
    static constexpr int kHeaderSize = 18;
    // The largest side the 16-bit header fields hold.
    static constexpr int kMaxSide = 32767;

    static std::vector<uint8_t> encode(const RgbaImage& image);
};
