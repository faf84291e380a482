#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/JexBase.h"

// The sample supply of mixer channels: an Ogg Vorbis file held whole in
// memory, decoded to interleaved stereo floats (left, right per frame; mono is
// stored on both sides). The compressed bytes are borrowed from the owner,
// who keeps them alive while the decoder reads them.
//
// Sound files are outside input: a file that cannot be decoded gives a source
// without frames, whose channels end at once, and a log line; it never stops
// the program.
class MixerOGG : public JexBase {
public:
    MixerOGG(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks);
    ~MixerOGG() override;

    // Makes samples available at the cursor; false when the source has ended.
    // Cursor and end count floats of _samples and are always even; a new
    // channel passes an end below 0.
    virtual bool refill(int32_t& cursor, int32_t& end) = 0;
    // Returns to the start before a new channel begins.
    virtual void rewind() {}

    // The decoder's file access over the memory copy; no close callback, so
    // clearing the decoder leaves the memory alone.
    static size_t readCallback(void* destination, size_t size, size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int whence);
    static long tellCallback(void* source);

    const float* samples() const { return _samples.get(); }

    int32_t _frequency = 0;
    int32_t maxPlaybacks;
    const uint8_t* _fileData;
    int32_t _fileSize;
    OggVorbis_File vf;
    bool bLoop;
    int32_t _totalFrames = 0;
    int32_t _channels = 0;
    std::unique_ptr<float[]> _samples;
    int32_t _sampleCount = 0;
    int32_t _sampleCapacity = 0;
    uint32_t _readPos = 0;

protected:
    // Decodes up to maxFrames frames into _samples from float index 'at';
    // the number of frames stored, 0 at the end of the stream, below 0 on a
    // decoding error or a channel count other than 1 or 2 (logged under the
    // given function name).
    long decodeInto(int32_t at, int maxFrames, const char* function);

    bool bOpen = false;
};
