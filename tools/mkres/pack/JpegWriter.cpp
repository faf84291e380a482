/*
 * Compresses an image in memory with libjpeg, whose calls must keep this order, and returns the
 * bytes as a vector.
 */
#include "pack/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
// libjpeg's header needs the standard I/O declarations before it.
#include <jpeglib.h>

#include "pack/RgbaImage.h"

std::vector<uint8_t> JpegWriter::encode(const RgbaImage& image, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal error, so no failure returns to the caller.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads the colour space set above, and would overwrite a quality set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            row[size_t(x) * 3] = p[0];
            row[size_t(x) * 3 + 1] = p[1];
            row[size_t(x) * 3 + 2] = p[2];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocated the buffer, and its size is final only after jpeg_finish_compress; hence
    // the copy, then free.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}
