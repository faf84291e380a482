#pragma once

#include <algorithm>
#include <cstdint>

// One value of a mixer channel (volume, pan or frequency), set at once or
// sliding linearly to a target over a number of output frames. The value at
// any frame is computed from the start value, the rate and the frames
// elapsed, never summed step by step, so that even a slide over hours keeps
// moving and lands exactly on its target when it ends.
class MixerSlide {
public:
    explicit MixerSlide(float value = 0.0f) : _value(value), _start(value), _target(value) {}

    // Slides from the current value to the target over the given number of
    // output frames. No frames sets the target at once; a negative count
    // stops a running slide where it is.
    void slideTo(float target, int32_t frames);
    // Moves the slide on by the given number of output frames.
    void advance(int32_t frames) {
        _value = float(valueAfter(frames));
        _elapsed = int32_t(elapsedAfter(frames));
    }

    float value() const { return _value; }
    float target() const { return _target; }
    bool isSliding() const { return _elapsed < _frames; }
    int32_t framesLeft() const { return _frames - _elapsed; }
    // The value the given number of frames from now, the target once the
    // slide has ended.
    double valueAfter(int32_t frames) const {
        const int64_t elapsed = elapsedAfter(frames);
        return elapsed < _frames ? double(_start) + _rate * double(elapsed) : double(_target);
    }

private:
    // In 64 bits, where a count near the end of the longest slide would
    // overflow; held at the slide's end.
    int64_t elapsedAfter(int32_t frames) const {
        return std::min<int64_t>(int64_t(_elapsed) + frames, _frames);
    }
    void hold(float value);

    float _value;
    float _start;
    float _target;
    double _rate = 0.0;
    int32_t _frames = 0;
    int32_t _elapsed = 0;
};
