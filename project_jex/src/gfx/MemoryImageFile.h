#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/UString.h"
#include "gfx/PixelPoint.h"
#include "gfx/PixelRect.h"

// One 32-bit RGBA image in memory: rows top to bottom, each pixel's bytes in
// the order R, G, B, A. Decodes uncompressed 32-bit TGA and colour JPEG files,
// writes JPEG files, and offers the pixel operations textures and fonts need.
//
// Images may come from outside the program, so every decoder is checked: a
// size is compared with the data before anything is allocated, and a damaged
// file yields a failure with its message. The constructors that read
// resources turn that failure into the fatal report; decode() returns it.
class MemoryImageFile {
public:
    // The largest side accepted from a file: 8192 pixels, so that a small
    // file cannot claim gigabytes of pixels.
    static constexpr int32_t kMaxSide = 8192;

    // Reads the file whole through the file manager (the mounted archive or
    // the disk) and decodes it by its name. Any failure is the fatal report.
    MemoryImageFile(const UString& path, bool bHeaderOnly);
    // Decodes the bytes by the kind the file name names (".tga", ".bmp" or
    // ".jpg" anywhere in the lower-cased name, tested in that order). Any
    // failure is the fatal report.
    MemoryImageFile(const UString& fileName, const uint8_t* data, size_t size, bool bHeaderOnly);
    // A blank image, not cleared, with an alpha channel.
    MemoryImageFile(int32_t width, int32_t height);
    ~MemoryImageFile();
    MemoryImageFile(const MemoryImageFile&) = delete;
    MemoryImageFile& operator=(const MemoryImageFile&) = delete;

    // The checked decoder: null with the failure's message in *error (which
    // may be null) when the bytes do not decode.
    static std::unique_ptr<MemoryImageFile> decode(const UString& fileName, const uint8_t* data,
                                                   size_t size, bool bHeaderOnly,
                                                   UString* error = nullptr);

    // Writes a baseline JPEG at the given quality (0-100) through a safe
    // write. False, with nothing reported, when the file cannot be written;
    // error, when given, then receives the reason as an errno value.
    bool saveJPG(const UString& path, int quality, int* error = nullptr) const;
    // Neither format is written: both stop the program.
    [[noreturn]] void saveTGA(const UString& path) const;
    [[noreturn]] void saveBMP(const UString& path) const;

    // Halves both sides (an odd last row or column is dropped); each quarter
    // of the four source pixels is rounded down before the sum.
    void halveSize();
    // Copies sourceRect of source (null: all of it) to destPoint (null: 0, 0).
    void blit(const MemoryImageFile& source, const PixelRect* sourceRect = nullptr,
              const PixelPoint* destPoint = nullptr);
    // Copies sourceRect of source as it would be enlarged factor times (each
    // pixel repeated factor x factor times) to destPoint: sourceRect is in the
    // enlarged image's pixels. A texture halved to fit keeps such a source.
    void blitEnlarged(const MemoryImageFile& source, const PixelRect& sourceRect, int factor,
                      const PixelPoint& destPoint);
    // Fills the rectangle (null: the whole image) with transparent white or zeros.
    void clearRect(const PixelRect* rect, bool bWhite);
    // Floyd-Steinberg error diffusion of R, G and B to 5 or 4 bits.
    void diffuseTo5Bits();
    void diffuseTo4Bits();
    // Ordered 4 x 4 dithering of R, G and B to 5 or 4 bits.
    void orderedDither5();
    void orderedDither4();

    uint8_t* pixelBytes() { return reinterpret_cast<uint8_t*>(pImageData.get()); }
    const uint8_t* pixelBytes() const { return reinterpret_cast<const uint8_t*>(pImageData.get()); }

    bool bHasAlpha = false;
    int32_t width = 0;
    int32_t height = 0;
    // Rows top first, one RGBA word per pixel; none for a header-only image.
    std::unique_ptr<uint32_t[]> pImageData;
    bool bHeaderOnly = false;

private:
    // Room for width x height pixels.
    void allocatePixels();
    // What went wrong while decoding, and in which reader.
    struct Failure {
        UString message;
        const char* function = "";
    };

    MemoryImageFile() = default;

    bool decodeBytes(const UString& fileName, const uint8_t* data, size_t size, Failure& failure);
    bool loadTGA(const UString& fileName, const uint8_t* data, size_t size, Failure& failure);
    bool loadJPG(const uint8_t* data, size_t size, Failure& failure);
    bool sizeInRange(Failure& failure, const char* function) const;
    void diffuse(int droppedBits);
    void orderedDither(const uint8_t* table, int limit, uint8_t mask);
};
