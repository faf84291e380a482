/*
 * Holds an RGB picture as three bytes a pixel, row after row, and turns it into a PNG. Pixels are
 * set one by one; saving packs the rows with zlib, builds the whole file in memory and writes it
 * at once.
 */
#include "PngPicture.h"

#include <zlib.h>

#include <cstdio>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The length counts the data alone, but the CRC covers type and data, so start is taken after the
// length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

PngPicture::PngPicture(int width, int height)
    : _width(width), _height(height), _rgb(size_t(width) * size_t(height) * 3, 0) {}

void PngPicture::set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
    uint8_t* p = &_rgb[(size_t(y) * size_t(_width) + size_t(x)) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

bool PngPicture::save(const std::string& path) const {
    // Each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    for (int y = 0; y < _height; ++y) {
        raw.push_back(0);
        const auto row = _rgb.begin() + ptrdiff_t(size_t(y) * size_t(_width) * 3);
        raw.insert(raw.end(), row, row + _width * 3);
    }
    // Goes in as the room available and comes back as the bytes used, hence the resize.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(_width));
    put32(header, uint32_t(_height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing comes first so that it happens even after a short write; it also reports a failed
    // flush.
    return std::fclose(f) == 0 && written;
}
