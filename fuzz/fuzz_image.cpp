// Feeds arbitrary bytes to the TGA and JPEG decoders through the checked
// path: a damaged image must fail cleanly, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>

#include "gfx/MemoryImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the decoder, the rest is the file.
    const char* name = (data[0] & 1) ? "fuzz.jpg" : "fuzz.tga";
    MemoryImageFile::decode(name, data + 1, size - 1, (data[0] & 2) != 0);
    return 0;
}
