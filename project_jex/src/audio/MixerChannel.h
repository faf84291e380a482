#pragma once

#include <cstdint>

#include "core/JexBase.h"

class MixerOGG;
class Mixer;

// One voice of the mixer: plays a source from its own cursor with its own
// volume, pan and playback frequency, each set at once or slid linearly over
// a number of output frames. Volume and pan are kept in thousandths, the
// frequency in Hz. A channel is a child of its mixer; the audio thread marks
// it dead when it has finished and the main thread deletes it later.
class MixerChannel : public JexBase {
public:
    // Rewinds the source and fetches its first samples, so the channel starts
    // at the beginning of the sound; for a stream this decodes the first block.
    explicit MixerChannel(MixerOGG* source);

    // Adds the channel into the first count floats of an interleaved stereo
    // buffer and advances its position. Audio thread only.
    void mixChannel(float* out, int count);

    int32_t _id = -1;
    bool bMusic = false;
    bool bPlaying = false;
    int32_t playCursor = -1;
    int32_t playMax = -1;
    int32_t _frequencySteps = 0;
    int32_t _volumeSteps = 0;
    int32_t _panSteps = 0;
    float _pan = 0.0f;
    float _frequency;
    float _volume = 1000.0f;
    float _panStep = 0.0f;
    float _frequencyStep = 0.0f;
    float _volumeStep = 0.0f;
    MixerOGG* _source;

private:
    // The per-block values that slides change frame by frame.
    struct Gains {
        float master;
        float left;
        float right;
        double step;
    };

    Mixer* mixer() const;
    void computePanGains(Gains& gains) const;
    void computeStep(Gains& gains) const;
    // Advances every running slide by one frame; false when a fade ended in
    // silence and the channel has finished.
    bool advanceSlides(Gains& gains);
    // Mixes frames of the current block from the cursor on; true when
    // the block is used up and the output still has room.
    bool mixBlock(float*& out, const float* end, Gains& gains);
};
