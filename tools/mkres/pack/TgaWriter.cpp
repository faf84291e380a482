/*
 * Turns an image into the bytes of a TGA file: a fixed header, then the pixels with rows and
 * colour bytes reordered from the image's own layout.
 */
#include "pack/TgaWriter.h"

#include <stdexcept>

#include "pack/RgbaImage.h"

namespace {

constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kBitsPerPixel = 32;
// Eight alpha bits; bit 5 clear: the first row stored is the bottom one.
constexpr uint8_t kDescriptor = 8;

void putLittle16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> TgaWriter::encode(const RgbaImage& image) {
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        throw std::invalid_argument("image too large for a TGA header");
    // Header fields not set below stay zero, which means no image id, no colour map and an origin
    // of 0, 0.
    std::vector<uint8_t> out(kHeaderSize, 0);
    out[2] = kUncompressedTrueColour;
    putLittle16(out, 12, image.width());
    putLittle16(out, 14, image.height());
    out[16] = kBitsPerPixel;
    out[17] = kDescriptor;
    out.reserve(out.size() + image.bytes().size());
    // The image keeps its top row first, so walking y downwards stores the bottom row first, as
    // the descriptor says.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return out;
}
