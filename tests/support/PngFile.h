#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/MemoryImageFile.h"

// Writes a picture as a PNG file, so that a test's screenshots can be looked
// at with an ordinary image viewer. Pixels are R, G, B, A words (red in the
// low byte), top row first, as the graphics device reads them back.
namespace PngFile {

inline void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

inline void appendChunk(std::vector<uint8_t>& out, const char* type,
                        const std::vector<uint8_t>& data) {
    appendBigEndian(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    appendBigEndian(out, uint32_t(crc));
}

// Opaque RGB, eight bits a channel; false when the file cannot be written.
inline bool save(const MemoryImageFile& image, const std::string& path) {
    std::vector<uint8_t> rows;
    rows.reserve(size_t(image.height) * (size_t(image.width) * 3 + 1));
    for (int32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.pImageData[size_t(y) * size_t(image.width) + size_t(x)];
            rows.push_back(uint8_t(pixel));
            rows.push_back(uint8_t(pixel >> 8));
            rows.push_back(uint8_t(pixel >> 16));
        }
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), uLong(rows.size())) != Z_OK) return false;
    packed.resize(packedSize);
    std::vector<uint8_t> header;
    appendBigEndian(header, uint32_t(image.width));
    appendBigEndian(header, uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

}  // namespace PngFile
