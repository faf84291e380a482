#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkaudio {

// The one sample rate of every generated sound and music track.
constexpr int kRate = 22050;

// A mono buffer of float samples. A circular signal is one period of a loop:
// whatever is written past its end lands at its start, so a note that rings
// over the loop point is heard again at the start and the loop joins without
// a jump.
class Signal {
public:
    Signal(size_t frames, bool circular);
    static Signal ofSeconds(double seconds, bool circular = false);

    size_t size() const { return _samples.size(); }
    bool circular() const { return _circular; }
    float* data() { return _samples.data(); }
    const float* data() const { return _samples.data(); }
    float operator[](size_t frame) const { return _samples[frame]; }
    float& operator[](size_t frame) { return _samples[frame]; }

    // Adds a value at a frame: wrapped for a circular signal, dropped outside
    // a plain one.
    void add(int64_t frame, float value);
    // Adds the whole of another signal, scaled, from a frame on.
    void mix(const Signal& other, int64_t at, float gain = 1.0f);

    float peak() const;
    void scale(float factor);
    // Scales the signal so that its largest magnitude is the given level.
    void normalise(float level);
    // Takes away the average, so that a loop carries no offset.
    void removeMean();
    // Takes away slow drift with a first-order high-pass filter.
    void blockDc();
    // Raised-cosine ramps from and to silence at the two ends.
    void fadeEdges(double inSeconds, double outSeconds);
    // A plain copy that starts after the given frames of silence.
    Signal withLead(size_t frames) const;
    // One loop period from a plain signal that runs 'crossfade' frames past
    // the period: those frames are blended into the start, so the last frame
    // of the period leads straight on to the first.
    Signal closedLoop(size_t crossfade) const;

private:
    std::vector<float> _samples;
    bool _circular;
};

}  // namespace mkaudio
