/*
 * Decodes a sound block by block into one reused buffer while its channel plays, and starts again
 * from the beginning when it loops.
 */
#include "audio/MixerOGGstream.h"

#include "core/ErrorManager.h"
#include "core/Logger.h"

MixerOGGstream::MixerOGGstream(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks)
    : MixerOGG(data, size, loop, maxPlaybacks) {
    // clang-format off
    JEX_ASSERT(maxPlaybacks==1);
    // clang-format on
    _sampleCapacity = kBlockFloats;
    _samples = std::make_unique<float[]>(kBlockFloats);
}

bool MixerOGGstream::refill(int32_t& cursor, int32_t& end) {
    // A new channel passes -1 for both values, so it falls through and decodes the first block.
    if (cursor < end) return true;
    if (!bOpen || bFailed) return false;
    const long frames = decodeBlock();
    if (frames < 0) {
        // Remembered so that later refills give up at once, until rewind clears it.
        bFailed = true;
        return false;
    }
    if (frames == 0) return false;
    _sampleCount = int32_t(frames) * 2;
    cursor = 0;
    end = _sampleCount;
    return true;
}

void MixerOGGstream::rewind() {
    bFailed = false;
    if (bOpen) ov_raw_seek(&vf, 0);
}

long MixerOGGstream::decodeBlock() {
    const long frames = decodeInto(0, kBlockFloats / 2, "refill");
    if (frames != 0 || !bLoop) return frames;
    ov_raw_seek(&vf, 0);
    const long again = decodeInto(0, kBlockFloats / 2, "refill");
    if (again == 0) logComponent("refill", "The looping stream yields nothing after rewinding.");
    // Reporting -1 makes refill mark the source as failed, so an empty loop is not tried again.
    return again == 0 ? -1 : again;
}
