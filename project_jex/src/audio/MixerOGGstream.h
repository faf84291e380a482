#pragma once

#include "audio/MixerOGG.h"

// A source decoded one block at a time while its one channel plays, for
// music: only the compressed file stays in memory. The first block of a
// channel is decoded on the main thread, every later one inside the audio
// callback. A decoding error ends the stream with a log line.
class MixerOGGstream : public MixerOGG {
public:
    // maxPlaybacks must be 1: the decoder position belongs to one channel.
    MixerOGGstream(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks);

    bool refill(int32_t& cursor, int32_t& end) override;
    void rewind() override;

    // Floats of the block buffer: up to 32768 stereo frames.
    static constexpr int32_t kBlockFloats = 65536;

private:
    // Decodes the next block from the start of the buffer; at the end of a
    // looping stream it starts the file again. The frames stored, 0 at the
    // end, below 0 on an error.
    long decodeBlock();

    bool bFailed = false;
};
