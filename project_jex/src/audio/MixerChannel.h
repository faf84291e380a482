#pragma once

#include <cstdint>

#include "audio/MixerSlide.h"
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
    // Running slides are moved on once per run of at most this many output
    // frames; inside a run the gains and the resampling step change linearly.
    static constexpr int kSlideRunFrames = 32;
    // Runs are planned this many at a time before they are mixed, so that
    // their arithmetic overlaps instead of stalling the mix between runs.
    static constexpr int kPlannedRuns = 16;

    // Rewinds the source and fetches its first samples, so the channel starts
    // at the beginning of the sound; for a stream this decodes the first block.
    explicit MixerChannel(MixerOGG* source);

    // Adds the channel into the first count floats of an interleaved stereo
    // buffer and advances its position. Audio thread only.
    void mixChannel(float* out, int count);

    bool isSliding() const;

    int32_t _id = -1;
    bool bMusic = false;
    bool bPlaying = false;
    int32_t playCursor = -1;
    int32_t playMax = -1;
    MixerSlide _pan{0.0f};
    MixerSlide _frequency;
    MixerSlide _volume{1000.0f};
    MixerOGG* _source;

private:
    // The gains of both sides and the resampling step for a volume, pan and
    // frequency.
    struct Gains {
        float left;
        float right;
        double step;
    };
    // The factors from volume to gain and from frequency to step, taken
    // once per plan of runs.
    struct SlideScale {
        float volume;
        double step;
    };
    // Gains and step over a run of frames, each changing by its delta from
    // one frame to the next. Where the pan crosses the centre its gains bend,
    // and within that one run the ramp is off by at most the run's change of
    // gain.
    struct Ramp {
        Gains gains;
        float leftDelta = 0.0f;
        float rightDelta = 0.0f;
        double stepDelta = 0.0;
        int frames;
    };
    // The next runs of running slides, from the current values on.
    struct Plan {
        Ramp ramps[kPlannedRuns];
        int runs = 0;
        int frames = 0;
        // The last run ends a fade in silence, and with it the channel.
        bool fadesOut = false;
    };
    // The samples of the source's current block and the play position in it,
    // in frames with its fraction.
    struct Block {
        const float* samples;
        double position;
        double endFrame;
    };

    Mixer* mixer() const;
    // Refills the source at the cursor; false when the source has ended and
    // the channel has finished.
    bool loadBlock(Block& block);
    // The cursor with the fraction dropped; a position past the block's end
    // is left for the next refill to resolve.
    void storePosition(const Block& block);
    Gains fixedGains() const;
    SlideScale slideScale() const;
    // The gains once the running slides have moved on by the given frames.
    Gains gainsAfter(int frames, const SlideScale& scale) const;
    // Mixes while slides run and takes the mixed frames off the count;
    // false when the channel has finished.
    bool mixSlides(float*& out, int& frames, Block& block);
    // The runs over the next of the given frames, up to where the first
    // running slide ends.
    Plan planRuns(int frames) const;
    int framesToFirstSlideEnd() const;
    // Mixes the frames of the ramp, moving to the next block of the source
    // where one is used up; false when the source has ended.
    template <bool kRamped>
    bool mixRun(float*& out, const Ramp& ramp, Block& block);
};
