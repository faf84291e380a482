/*
 * Records a slide as its start, rate and length, from which the header's inline methods compute
 * values; a held value is a slide of zero frames, so it counts as ended.
 */
#include "audio/MixerSlide.h"

void MixerSlide::slideTo(float target, int32_t frames) {
    if (frames < 0) {
        hold(_value);
        return;
    }
    if (frames == 0) {
        hold(target);
        return;
    }
    _start = _value;
    _target = target;
    _rate = (double(target) - double(_start)) / double(frames);
    _frames = frames;
    _elapsed = 0;
}

void MixerSlide::hold(float value) {
    _value = _start = _target = value;
    _rate = 0.0;
    _frames = _elapsed = 0;
}
