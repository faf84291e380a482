#pragma once

#include <cstdint>
#include <vector>

#include "Signal.h"

namespace mkaudio {

// Encodes signals as an Ogg Vorbis file in memory at kRate: one signal is a
// mono file, two a stereo one (left, right; equal lengths). The stream serial
// number is fixed and the comment header holds no tags, so the same samples
// always give the same bytes.
class OggVorbisWriter {
public:
    static constexpr int kSerial = 0x5A524B31;

    // 'quality' is libvorbis's variable-bitrate quality, -0.1 to 1. Empty
    // result when the encoder refuses the settings.
    static std::vector<uint8_t> encode(const std::vector<const Signal*>& channels, float quality);
};

}  // namespace mkaudio
