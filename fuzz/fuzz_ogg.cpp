// Feeds arbitrary bytes to the Ogg Vorbis sources: a damaged sound must
// decode to nothing or to a stream that ends, never crash, read outside the
// file or allocate by a length the file merely claims.
#include <cstddef>
#include <cstdint>

#include "audio/MixerOGGstatic.h"
#include "audio/MixerOGGstream.h"
#include "core/Jex.h"

namespace {

// A byte of Ogg Vorbis may decode to thousands of frames, so the decoded
// buffer grows with the input; this keeps each run within the fuzzer's memory.
constexpr size_t kMaxInput = 8192;
// A looping stream never ends by itself.
constexpr int kMaxBlocks = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    static Jex engine;
    JEX = &engine;
    const int32_t length = int32_t(size);
    { MixerOGGstatic effect(data, length, true, 1); }
    MixerOGGstream music(data, length, true, 1);
    music.rewind();
    int32_t cursor = -1;
    int32_t end = -1;
    for (int block = 0; block < kMaxBlocks && music.refill(cursor, end); ++block) cursor = end;
    return 0;
}
