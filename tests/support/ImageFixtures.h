#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// Image files made by code for the image and texture tests.
namespace ImageFixtures {

// An uncompressed 32-bit TGA. pixels are given top row first as R, G, B, A
// words (red in the low byte); the file stores the bottom row first as B, G, R, A.
inline std::vector<uint8_t> makeTGA(int width, int height, const std::vector<uint32_t>& pixels,
                                    uint8_t type = 2, uint8_t depth = 32, uint8_t descriptor = 8) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = type;
    bytes[12] = uint8_t(width & 0xFF);
    bytes[13] = uint8_t((width >> 8) & 0xFF);
    bytes[14] = uint8_t(height & 0xFF);
    bytes[15] = uint8_t((height >> 8) & 0xFF);
    bytes[16] = depth;
    bytes[17] = descriptor;
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(row) * size_t(width) + size_t(x)];
            bytes.push_back(uint8_t(p >> 16));
            bytes.push_back(uint8_t(p >> 8));
            bytes.push_back(uint8_t(p));
            bytes.push_back(uint8_t(p >> 24));
        }
    }
    return bytes;
}

inline std::vector<uint8_t> makeSolidTGA(int width, int height, uint32_t colour) {
    return makeTGA(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour));
}

// A JPEG of one solid colour; components 1 makes a greyscale file.
inline std::vector<uint8_t> makeJPEG(int width, int height, int components, uint8_t r, uint8_t g,
                                     uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    for (int x = 0; x < width; ++x) {
        if (components == 1) {
            row[size_t(x)] = r;
        } else {
            row[size_t(x) * 3] = r;
            row[size_t(x) * 3 + 1] = g;
            row[size_t(x) * 3 + 2] = b;
        }
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

}  // namespace ImageFixtures
