/*
 * Decodes TGA and JPEG bytes into 32-bit pixels, encodes pixels back to JPEG, and edits them in
 * memory. The reading constructors and decode() all pass through decodeBytes, which picks a reader
 * by name and describes a problem in a Failure; the constructors raise it, decode() hands back its
 * text. libjpeg is driven through the callbacks at the top: one set reads from the caller's bytes,
 * another gathers output in vectors, and the error callback leaves the library by longjmp. The
 * pixel operations share width, height and pImageData, so they need an image whose pixels were
 * allocated, not one read for its header only.
 */
#include "gfx/MemoryImageFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "core/ByteOrder.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/MemoryFile.h"
#include "files/SafeFileWriter.h"

namespace {

constexpr size_t kTgaHeaderSize = 18;

// libjpeg reports every error through error_exit, which must not return. It
// jumps back to the call that started the coding, carrying the library's text.
struct JpegErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to this part only, and the callbacks
    // cast that pointer back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
    // The function name for the failure report; it starts as the coding function's and is replaced
    // by the callback that jumps.
    const char* function;
    char message[JMSG_LENGTH_MAX];
};

void my_error_exit(j_common_ptr cinfo) {
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    manager->function = "my_error_exit";
    // The 1 becomes the result of setjmp, which sends the coding function into its error branch.
    longjmp(manager->jump, 1);
}

// The whole file is handed to the library at once, so it asks for more only
// when the data ends before the image does.
boolean kb_fill_input_buffer(j_decompress_ptr cinfo) {
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    snprintf(manager->message, sizeof(manager->message), "%s", "Should not ever be called.");
    manager->function = "kb_fill_input_buffer";
    // Takes the same way out as a library error, so a JPEG that is cut short fails to load instead
    // of yielding a partly filled picture.
    longjmp(manager->jump, 1);
}

// The library calls both hooks, so they must exist, but loadJPG sets the pointer and the count
// itself and the bytes belong to its caller.
void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

// Skips within the buffer; skipping past its end leaves it empty, so the
// next read meets the end of the data.
void skip_input_data(j_decompress_ptr cinfo, long count) {
    // A negative count would turn into a huge size_t below. With 10 bytes left, a skip of 50 is
    // cut to 10.
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    size_t skip = static_cast<size_t>(count);
    if (skip > source->bytes_in_buffer) skip = source->bytes_in_buffer;
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

// Collects the compressed bytes in memory; the file is written once they are
// complete, so a failed write never leaves half a picture behind.
struct MemoryDestination {
    // First member for the same reason as in JpegErrorManager: the callbacks cast cinfo->dest back
    // to this struct.
    jpeg_destination_mgr pub;
    // The finished output, in order; block is the 64 KiB window the library writes into before its
    // content is appended here.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block;
};

// Runs inside jpeg_start_compress and gives the library an empty block to fill.
void init_destination(j_compress_ptr cinfo) {
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->block.resize(65536);
    dest->pub.next_output_byte = dest->block.data();
    dest->pub.free_in_buffer = dest->block.size();
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // The library calls this only when the block is full and does not keep free_in_buffer exact at
    // that point, so all 65536 bytes are taken without looking at it.
    dest->bytes.insert(dest->bytes.end(), dest->block.begin(), dest->block.end());
    dest->pub.next_output_byte = dest->block.data();
    dest->pub.free_in_buffer = dest->block.size();
    return TRUE;
}

// Runs inside jpeg_finish_compress and appends just the used part of the last block: with 65000
// bytes still free, 536 are copied.
void term_destination(j_compress_ptr cinfo) {
    MemoryDestination* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    size_t used = dest->block.size() - dest->pub.free_in_buffer;
    dest->bytes.insert(dest->bytes.end(), dest->block.begin(), dest->block.begin() + used);
}

// The pixel word whose bytes in memory are R, G, B and A.
uint32_t packPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    return readLittle32(bytes);
}

// The result is signed: the bytes 0x00, 0x04 give 1024, while a stored 0xFFFF gives -1, which
// sizeInRange refuses.
int16_t readInt16(const uint8_t* bytes) {
    return int16_t(uint16_t(bytes[0] | (bytes[1] << 8)));
}

// The file and line in the report are those of this helper, so only the function name tells which
// reader or callback failed.
[[noreturn]] void raiseFailure(const UString& message, const char* function) {
    ErrorManager::raiseError("Error: %s\n Function: %s()\n File: %s\n Line: %d", message.c_str(),
                             function, __FILE__, __LINE__);
}

}  // namespace

MemoryImageFile::MemoryImageFile(const UString& fileName, const uint8_t* data, size_t size,
                                 bool bHeaderOnly)
    : bHeaderOnly(bHeaderOnly) {
    Failure failure;
    if (!decodeBytes(fileName, data, size, failure))
        raiseFailure(failure.message, failure.function);
}

MemoryImageFile::MemoryImageFile(const UString& path, bool bHeaderOnly) : bHeaderOnly(bHeaderOnly) {
    // Needed only during the constructor: decoding copies the pixels out, and nothing keeps a
    // pointer into the file's bytes.
    const MemoryFile file(path);
    Failure failure;
    if (!decodeBytes(path, file.data(), size_t(file.size()), failure))
        raiseFailure(failure.message, failure.function);
}

// Neither side may be negative. kMaxSide limits decoded files, not images made here.
MemoryImageFile::MemoryImageFile(int32_t width, int32_t height)
    : bHasAlpha(true), width(width), height(height) {
    allocatePixels();
}

MemoryImageFile::~MemoryImageFile() = default;

void MemoryImageFile::allocatePixels() {
    // Left uninitialised: every caller fills the pixels it uses.
    pImageData.reset(new uint32_t[size_t(width) * size_t(height)]);
}

std::unique_ptr<MemoryImageFile> MemoryImageFile::decode(const UString& fileName,
                                                         const uint8_t* data, size_t size,
                                                         bool bHeaderOnly, UString* error) {
    // The default constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<MemoryImageFile> image(new MemoryImageFile());
    // Must be set before decodeBytes, whose readers test it to decide whether to stop after the
    // size.
    image->bHeaderOnly = bHeaderOnly;
    Failure failure;
    if (image->decodeBytes(fileName, data, size, failure)) return image;
    if (error) *error = failure.message;
    return nullptr;
}

bool MemoryImageFile::decodeBytes(const UString& fileName, const uint8_t* data, size_t size,
                                  Failure& failure) {
    // Lowered for the tests only, so "A.TGA" matches too. The order of the tests decides for names
    // holding two kinds: "a.jpg.tga" is read as TGA.
    UString lowered = fileName;
    toLower(lowered);
    if (lowered.find(".tga") != UString::npos) return loadTGA(fileName, data, size, failure);
    if (lowered.find(".bmp") != UString::npos) {
        failure.message = "Unimplemented.";
        failure.function = "loadBMP";
        return false;
    }
    if (lowered.find(".jpg") != UString::npos) return loadJPG(data, size, failure);
    failure.message = formatString("Unknown image format (%s).", lowered.c_str());
    failure.function = "MemoryImageFile";
    return false;
}

// Tests the members, so a reader must store width and height first. Zero passes and gives an empty
// image; the largest size, 8192 x 8192, takes 256 MiB.
bool MemoryImageFile::sizeInRange(Failure& failure, const char* function) const {
    if (width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide) return true;
    failure.message = formatString("Image size %dx%d is out of range.", width, height);
    failure.function = function;
    return false;
}

bool MemoryImageFile::loadTGA(const UString& fileName, const uint8_t* data, size_t size,
                              Failure& failure) {
    failure.function = "loadTGA";
    if (size < kTgaHeaderSize) {
        failure.message =
            formatString("TGA '%s' is shorter than its header says.", fileName.c_str());
        return false;
    }
    // Type 2 is uncompressed true colour, the one layout the copy loop below can read.
    if (data[2] != 2) {
        failure.message = "TGA is compressed.";
        return false;
    }
    if (data[16] != 32) {
        failure.message = "TGA depth is not 32 bits";
        return false;
    }
    // This descriptor bit marks a file that stores its top row first; the loop below assumes the
    // bottom row first and would turn such a picture upside down.
    if (data[17] & 0x20) {
        failure.message = "TGA is flipped vertically.";
        return false;
    }
    width = readInt16(data + 12);
    height = readInt16(data + 14);
    bHasAlpha = true;
    // A header-only read ends before the range and length checks, so width and height are just
    // what the file states.
    if (bHeaderOnly) return true;

    // Has to precede the length test, where the casts would turn a negative side into a huge
    // number. A 2 x 2 image then needs 18 + 2 * 2 * 4 = 34 bytes; bytes beyond that are ignored.
    if (!sizeInRange(failure, "loadTGA")) return false;
    // Checked in 64 bits before anything is allocated.
    if (kTgaHeaderSize + uint64_t(width) * uint64_t(height) * 4 > size) {
        failure.message =
            formatString("TGA '%s' is shorter than its header says.", fileName.c_str());
        return false;
    }
    allocatePixels();

    // The file stores the bottom row first, each pixel as B, G, R, A.
    const uint8_t* source = data + kTgaHeaderSize;
    for (int32_t row = 0; row < height; ++row) {
        // Source runs straight through the file while the target row counts down: with height 3,
        // the file's first row lands in row 2.
        uint32_t* target = pImageData.get() + size_t(height - 1 - row) * size_t(width);
        for (int32_t x = 0; x < width; ++x, source += 4) {
            target[x] = packPixel(source[2], source[1], source[0], source[3]);
        }
    }
    return true;
}

// Nothing in this function may own a resource with a destructor: a library
// error jumps straight back to the setjmp below.
bool MemoryImageFile::loadJPG(const uint8_t* data, size_t size, Failure& failure) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    // Fills in the library's default handlers, so error_exit must be replaced after it, and both
    // must be in place before the first call that can fail.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = my_error_exit;
    errors.function = "loadJPG";
    errors.message[0] = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        failure.message = errors.message;
        failure.function = errors.function;
        return false;
    }
    jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));

    // Attached after the create call, because that call zeroes cinfo apart from its error manager.
    jpeg_source_mgr source;
    source.next_input_byte = data;
    source.bytes_in_buffer = size;
    source.init_source = init_source;
    source.fill_input_buffer = kb_fill_input_buffer;
    source.skip_input_data = skip_input_data;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = term_source;
    cinfo.src = &source;

    // TRUE makes a file that holds tables but no image an error, so the size below is always a
    // real one.
    jpeg_read_header(&cinfo, TRUE);
    width = int32_t(cinfo.image_width);
    height = int32_t(cinfo.image_height);
    if (bHeaderOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // The size is checked before the library allocates its own buffers for it.
    if (!sizeInRange(failure, "loadJPG")) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The component count is settled here: usually 3 for colour, 1 for greyscale and 4 for CMYK.
    jpeg_start_decompress(&cinfo);
    // Only three-component colour is stored; anything else would leave the
    // pixels unwritten, so it is refused like greyscale.
    if (cinfo.out_color_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        failure.message = "Not implemented.";
        failure.function = "loadJPG";
        return false;
    }
    // The pixels belong to the image object, not to this function, so an error jump does not lose
    // them.
    allocatePixels();
    // The row buffer comes from the library's own pool, which jpeg_destroy_decompress frees on the
    // error path as well.
    JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, row, 1);
        // Reading a row has already advanced output_scanline: after the first read it is 1 and the
        // samples belong to row 0.
        uint32_t* target = pImageData.get() + size_t(cinfo.output_scanline - 1) * size_t(width);
        const JSAMPLE* samples = row[0];
        for (int32_t x = 0; x < width; ++x, samples += 3) {
            // JPEG has no alpha, so each pixel is made opaque; bHasAlpha keeps its default of
            // false.
            target[x] = packPixel(samples[0], samples[1], samples[2], 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool MemoryImageFile::saveJPG(const UString& path, int quality, int* error) const {
    std::vector<JSAMPLE> rowBytes(size_t(width) * 3);
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = my_error_exit;
    errors.function = "saveJPG";
    // A coding error is fatal here, unlike a failed file write, which is returned as false.
    if (setjmp(errors.jump)) raiseFailure(errors.message, errors.function);
    jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));

    MemoryDestination dest;
    dest.pub.init_destination = init_destination;
    dest.pub.empty_output_buffer = empty_output_buffer;
    dest.pub.term_destination = term_destination;
    cinfo.dest = &dest.pub;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space to choose the defaults, so it must follow that assignment and precede
    // the quality setting.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library advances next_scanline with each row written, which is what ends the loop.
        // Alpha is left out of the row.
        const uint8_t* source = pixelBytes() + size_t(cinfo.next_scanline) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            rowBytes[size_t(x) * 3] = source[x * 4];
            rowBytes[size_t(x) * 3 + 1] = source[x * 4 + 1];
            rowBytes[size_t(x) * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW rows[1] = {rowBytes.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the last block through term_destination; dest.bytes is complete only after this
    // call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    SafeFileWriter writer(path);
    writer.write(dest.bytes.data(), dest.bytes.size());
    if (writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

void MemoryImageFile::saveTGA(const UString&) const {
    JEX_ERROR("Unimplemented");
}

void MemoryImageFile::saveBMP(const UString&) const {
    JEX_ERROR("Unimplemented.");
}

void MemoryImageFile::halveSize() {
    logComponent("halveSize",
                 formatString("Halving texture size (original size: %dx%d)", width, height));
    const int32_t newWidth = width / 2;
    const int32_t newHeight = height / 2;
    std::unique_ptr<uint32_t[]> halved(new uint32_t[size_t(newWidth) * size_t(newHeight)]);
    const uint8_t* source = pixelBytes();
    uint8_t* target = reinterpret_cast<uint8_t*>(halved.get());
    // Uses the old width, so an odd last column is stepped over: a 5-pixel row has 20 bytes, of
    // which 16 are read for 2 target pixels.
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t y = 0; y < newHeight; ++y) {
        const uint8_t* top = source + size_t(2 * y) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        for (int32_t x = 0; x < newWidth; ++x) {
            // Alpha is averaged like the colours. Four values of 255 give 4 * 63 = 252, so the sum
            // always fits a byte.
            for (int c = 0; c < 4; ++c) {
                const size_t left = size_t(x) * 8 + c;
                *target++ = uint8_t((top[left] >> 2) + (top[left + 4] >> 2) + (bottom[left] >> 2) +
                                    (bottom[left + 4] >> 2));
            }
        }
    }
    pImageData = std::move(halved);
    width = newWidth;
    height = newHeight;
}

void MemoryImageFile::blit(const MemoryImageFile& source, const PixelRect* sourceRect,
                           const PixelPoint* destPoint) {
    PixelRect whole{0, 0, source.height, source.width};
    PixelPoint origin;
    if (!sourceRect) sourceRect = &whole;
    if (!destPoint) destPoint = &origin;
    JEX_ASSERT(destPoint->x + sourceRect->width() <= width &&
               destPoint->y + sourceRect->height() <= height);
    for (int32_t i = 0; i < sourceRect->height(); ++i) {
        const uint32_t* from = source.pImageData.get() +
                               size_t(sourceRect->top + i) * size_t(source.width) +
                               sourceRect->left;
        uint32_t* to = pImageData.get() + size_t(destPoint->y + i) * size_t(width) + destPoint->x;
        // Replaces whole pixels, alpha included; nothing is blended.
        memcpy(to, from, size_t(sourceRect->width()) * 4);
    }
}

void MemoryImageFile::blitEnlarged(const MemoryImageFile& source, const PixelRect& sourceRect,
                                   int factor, const PixelPoint& destPoint) {
    JEX_ASSERT(factor >= 1 && sourceRect.left >= 0 && sourceRect.top >= 0 &&
               sourceRect.right <= source.width * factor &&
               sourceRect.bottom <= source.height * factor);
    JEX_ASSERT(destPoint.x + sourceRect.width() <= width &&
               destPoint.y + sourceRect.height() <= height);
    for (int32_t i = 0; i < sourceRect.height(); ++i) {
        // Dividing by the factor finds the source pixel, and the rectangle may start inside a
        // repeated one: with factor 2 and left 3, the columns 3, 4, 5 read source columns 1, 2, 2.
        const uint32_t* from =
            source.pImageData.get() + size_t((sourceRect.top + i) / factor) * size_t(source.width);
        uint32_t* to = pImageData.get() + size_t(destPoint.y + i) * size_t(width) + destPoint.x;
        for (int32_t j = 0; j < sourceRect.width(); ++j)
            to[j] = from[(sourceRect.left + j) / factor];
    }
}

void MemoryImageFile::clearRect(const PixelRect* rect, bool bWhite) {
    PixelRect whole{0, 0, height, width};
    if (!rect) rect = &whole;
    const uint32_t fill = bWhite ? packPixel(255, 255, 255, 0) : 0;
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        uint32_t* row = pImageData.get() + size_t(y) * size_t(width);
        for (int32_t x = rect->left; x < rect->right; ++x) row[x] = fill;
    }
}

void MemoryImageFile::diffuseTo5Bits() {
    diffuse(3);
}

void MemoryImageFile::diffuseTo4Bits() {
    diffuse(4);
}

// The errors are kept in unsigned 8-bit cells, as the look of dithered
// textures depends on their wrap-around. Each row has cells for the columns
// -1 to width, three channels each.
void MemoryImageFile::diffuse(int droppedBits) {
    // The bits to be cleared: 7 when 3 are dropped, 15 when 4 are.
    const uint8_t lowBits = uint8_t((1 << droppedBits) - 1);
    const size_t cells = (size_t(width) + 2) * 3;
    std::vector<uint8_t> current(cells, 0);
    std::vector<uint8_t> next(cells, 0);
    uint8_t* bytes = pixelBytes();
    for (int32_t y = 0; y < height; ++y) {
        // After the swap this row still holds shares already used, so it is emptied before new
        // ones are added.
        std::fill(next.begin(), next.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = bytes + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                const size_t at = (size_t(x) + 1) * 3 + c;
                // Cells hold sixteenths. At 5 bits a value of 100 is stored as 96 with error 4,
                // which adds 28 to the right and 12, 20 and 4 below; the right neighbour gains 28
                // / 16 = 1 from it.
                int value = pixel[c] + current[at] / 16;
                if (value > 255) value = 255;
                pixel[c] = uint8_t(value & ~lowBits);
                const uint8_t error = uint8_t(value & lowBits);
                current[at + 3] = uint8_t(current[at + 3] + 7 * error);
                next[at - 3] = uint8_t(next[at - 3] + 3 * error);
                next[at] = uint8_t(next[at] + 5 * error);
                next[at + 3] = uint8_t(next[at + 3] + error);
            }
        }
        // The error that left the row at either side goes to its first pixel.
        for (int c = 0; c < 3; ++c) {
            next[3 + c] = uint8_t(next[3 + c] + next[c] + current[(size_t(width) + 1) * 3 + c]);
        }
        // The right border cell moves along too, so the share that fell below right of the last
        // pixel is folded in one row later.
        current.swap(next);
    }
}

void MemoryImageFile::orderedDither5() {
    static const uint8_t table[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};
    // Limit 247 plus the largest threshold, 7, is 254, so no channel wraps; higher values are only
    // masked. A value of 100 becomes 104 with threshold 5 and 96 with threshold 2.
    orderedDither(table, 247, 0xF8);
}

void MemoryImageFile::orderedDither4() {
    static const uint8_t table[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // Thresholds run to 15 here, so the limit is 239: 239 + 15 = 254.
    orderedDither(table, 239, 0xF0);
}

void MemoryImageFile::orderedDither(const uint8_t* table, int limit, uint8_t mask) {
    uint8_t* bytes = pixelBytes();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = bytes + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // The table is indexed by column first: x = 1, y = 2 reads entry 6. The pattern
            // repeats every 4 pixels from the image's top left corner.
            const uint8_t threshold = table[(x % 4) * 4 + (y % 4)];
            for (int c = 0; c < 3; ++c) {
                if (pixel[c] <= limit) pixel[c] = uint8_t(pixel[c] + threshold);
                pixel[c] &= mask;
            }
        }
    }
}
