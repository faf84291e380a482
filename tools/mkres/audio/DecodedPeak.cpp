/*
 * Decodes a whole Ogg Vorbis file from memory and keeps the largest absolute sample over all
 * channels. libvorbisfile pulls the bytes through readMemory, which moves the Reader's position
 * forward.
 */
#include "DecodedPeak.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mkaudio {

namespace {

struct Reader {
    const std::vector<uint8_t>* file;
    size_t position;
};

size_t readMemory(void* destination, size_t size, size_t count, void* source) {
    Reader& r = *static_cast<Reader*>(source);
    // Clamped to the bytes left, so at the end it returns 0, which libvorbisfile takes as end of
    // data.
    const size_t bytes = std::min(size * count, r.file->size() - r.position);
    if (bytes > 0) std::memcpy(destination, r.file->data() + r.position, bytes);
    r.position += bytes;
    return size ? bytes / size : 0;
}

}  // namespace

float decodedPeak(const std::vector<uint8_t>& file) {
    Reader reader{&file, 0};
    // No seek callback: the file is read once, front to back.
    const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return -1.0f;
    float peak = 0.0f;
    const int channels = ov_info(&vf, -1)->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&vf, &pcm, 4096, &section);
        // Negative codes include gaps in the data (OV_HOLE), so a damaged file gives -1 rather
        // than a partial peak.
        if (frames < 0) {
            peak = -1.0f;
            break;
        }
        if (frames == 0) break;
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(pcm[c][i]));
    }
    ov_clear(&vf);
    return peak;
}

}  // namespace mkaudio
