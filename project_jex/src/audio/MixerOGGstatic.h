#pragma once

#include "audio/MixerOGG.h"

// A source decoded whole when it is built, for sound effects: any number of
// channels (up to maxPlaybacks) play from the one buffer, each with its own
// cursor. After construction the compressed bytes are no longer read.
class MixerOGGstatic : public MixerOGG {
public:
    MixerOGGstatic(const uint8_t* data, int32_t size, bool loop, int maxPlaybacks);

    bool refill(int32_t& cursor, int32_t& end) override;

private:
    // The frame count the file claims, if it fits the buffer types and the
    // file's size; 0 otherwise (logged).
    int32_t checkedFrameCount();
    void decodeAll();
};
