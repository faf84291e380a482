#pragma once

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "audio/MixerOGGstatic.h"
#include "support/OggTestSound.h"

namespace audiotest {

// A device spec as SDL would grant it.
inline SDL_AudioSpec deviceSpec(int freq = 22050, Uint16 format = AUDIO_S16LSB, int channels = 2,
                                int samples = 8192) {
    SDL_AudioSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.freq = freq;
    spec.format = format;
    spec.channels = Uint8(channels);
    spec.samples = Uint16(samples);
    spec.size = Uint32(samples * channels * ((format & 0xFF) / 8));
    return spec;
}

// The left and right sample of one frame.
using Pattern = std::function<std::pair<float, float>(int frame)>;

inline Pattern constant(float left, float right) {
    return [=](int) { return std::make_pair(left, right); };
}

// Frame i holds i / 1000 on both sides, so the output names the frame played.
inline Pattern ramp() {
    return [](int frame) { return std::make_pair(frame / 1000.0f, frame / 1000.0f); };
}

// A decoded source of exactly the given frames: a real file decoded, then its
// samples replaced by the pattern, so mixed values can be checked exactly.
inline std::unique_ptr<MixerOGGstatic> patternSource(int frames, const Pattern& pattern,
                                                     bool loop = false, int maxPlaybacks = 4,
                                                     int rate = 22050) {
    const std::vector<uint8_t> file =
        oggtest::encode(frames, rate, 1, [](int, long) { return 0.0f; });
    auto source =
        std::make_unique<MixerOGGstatic>(file.data(), int32_t(file.size()), loop, maxPlaybacks);
    source->_sampleCount = 2 * frames;
    for (int i = 0; i < frames; ++i) {
        source->_samples[2 * i] = pattern(i).first;
        source->_samples[2 * i + 1] = pattern(i).second;
    }
    return source;
}

}  // namespace audiotest
