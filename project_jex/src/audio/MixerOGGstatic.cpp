#include "audio/MixerOGGstatic.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/Logger.h"

namespace {

// One decoder call asks for at most this many frames.
constexpr int kFramesPerCall = 65536;
// More frames than one byte of an Ogg Vorbis file can decode to (a packet
// costs at least a data byte and a lacing byte and yields at most half of the
// largest block, 8192): a frame count beyond this is not believed.
constexpr int64_t kMaxFramesPerByte = 4096;

}  // namespace

MixerOGGstatic::MixerOGGstatic(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks)
    : MixerOGG(data, size, loop, maxPlaybacks) {
    if (bOpen) decodeAll();
    // The owner may free the file now; the decoder never reads it again.
    _fileData = nullptr;
    _fileSize = 0;
}

int32_t MixerOGGstatic::checkedFrameCount() {
    const int64_t frames = ov_pcm_total(&vf, -1);
    const int64_t limit = std::min<int64_t>(INT32_MAX / 2, int64_t(_fileSize) * kMaxFramesPerByte);
    if (frames >= 0 && frames <= limit) return int32_t(frames);
    logComponent(
        "MixerOGGstatic",
        formatString("Implausible length of %lld frames.", static_cast<long long>(frames)).c_str());
    return 0;
}

void MixerOGGstatic::decodeAll() {
    const int32_t frames = checkedFrameCount();
    if (frames == 0) return;
    _samples.reset(new (std::nothrow) float[size_t(frames) * 2]);
    if (!_samples) {
        logComponent("MixerOGGstatic", "Not enough memory for the decoded sound.");
        return;
    }
    _sampleCapacity = frames * 2;
    int32_t written = 0;
    while (written < _sampleCapacity) {
        const int room = std::min(kFramesPerCall, (_sampleCapacity - written) / 2);
        const long decoded = decodeInto(written, room, "MixerOGGstatic");
        if (decoded < 0) {
            written = 0;
            break;
        }
        if (decoded == 0) break;
        written += int32_t(decoded) * 2;
    }
    _sampleCount = written;
}

bool MixerOGGstatic::refill(int32_t& cursor, int32_t& end) {
    if (_sampleCount == 0) return false;
    if (end < 0) {
        cursor = 0;
        end = _sampleCount;
    }
    if (cursor >= end) {
        if (!bLoop) return false;
        cursor = 0;
    }
    return true;
}
