/*
 * Holds sample buffers and the operations that build and finish them. Writing by frame goes
 * through one bounds rule, wrap or drop, so mixing code need not know which kind of signal it
 * fills. The finishing steps work in place, while the ones that change the length return a new
 * signal.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace mkaudio {

Signal::Signal(size_t frames, bool circular) : _samples(frames, 0.0f), _circular(circular) {}

Signal Signal::ofSeconds(double seconds, bool circular) {
    return Signal(size_t(std::lround(seconds * kRate)), circular);
}

// With 100 circular frames, frame 205 lands on 5 and frame -3 on 97. The empty check must come
// before the modulo, which would divide by zero.
void Signal::add(int64_t frame, float value) {
    const int64_t n = int64_t(_samples.size());
    if (n == 0) return;
    if (_circular) {
        frame %= n;
        if (frame < 0) frame += n;
    } else if (frame < 0 || frame >= n) {
        return;
    }
    _samples[size_t(frame)] += value;
}

// A source longer than a circular target wraps and piles up on itself. Mixing a signal into itself
// at an offset would read samples already changed, so pass a copy.
void Signal::mix(const Signal& other, int64_t at, float gain) {
    for (size_t i = 0; i < other.size(); ++i) add(at + int64_t(i), other[i] * gain);
}

float Signal::peak() const {
    float result = 0.0f;
    for (float s : _samples) result = std::max(result, std::fabs(s));
    return result;
}

void Signal::scale(float factor) {
    for (float& s : _samples) s *= factor;
}

void Signal::normalise(float level) {
    const float top = peak();
    if (top <= 0.0f) return;
    const float scale = level / top;
    for (float& s : _samples) s *= scale;
}

void Signal::removeMean() {
    if (_samples.empty()) return;
    double sum = 0.0;
    for (float s : _samples) sum += s;
    const float mean = float(sum / double(_samples.size()));
    for (float& s : _samples) s -= mean;
}

// The filter starts from rest and keeps the raw input before overwriting the sample.
void Signal::blockDc() {
    // A pole at 0.995 puts the corner near 18 Hz, below anything a sound means.
    float previousIn = 0.0f, previousOut = 0.0f;
    for (float& s : _samples) {
        const float out = s - previousIn + 0.995f * previousOut;
        previousIn = s;
        previousOut = out;
        s = out;
    }
}

// The outermost samples become exactly zero when a ramp has at least one frame. Ramps that overlap
// in a short signal multiply.
void Signal::fadeEdges(double inSeconds, double outSeconds) {
    const size_t n = _samples.size();
    const size_t in = std::min(n, size_t(inSeconds * kRate));
    const size_t out = std::min(n, size_t(outSeconds * kRate));
    for (size_t i = 0; i < in; ++i)
        _samples[i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(in)));
    for (size_t i = 0; i < out; ++i)
        _samples[n - 1 - i] *= float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(out)));
}

Signal Signal::withLead(size_t frames) const {
    Signal result(_samples.size() + frames, false);
    std::copy(_samples.begin(), _samples.end(), result._samples.begin() + ptrdiff_t(frames));
    return result;
}

// With 1000 frames and a crossfade of 100 the period is 900: frame 0 becomes almost wholly old
// frame 900, the natural successor of 899. A signal no longer than the crossfade gives an empty
// loop.
Signal Signal::closedLoop(size_t crossfade) const {
    const size_t period = _samples.size() > crossfade ? _samples.size() - crossfade : 0;
    Signal loop(period, true);
    crossfade = std::min(crossfade, period);
    for (size_t i = 0; i < period; ++i) loop[i] = _samples[i];
    // Weights that sum to one keep tones in step at their level; unrelated
    // noise dips by at most 3 dB in the middle of the blend.
    for (size_t i = 0; i < crossfade; ++i) {
        const double u = (double(i) + 0.5) / double(crossfade);
        const double fromStart = 0.5 - 0.5 * std::cos(M_PI * u);
        loop[i] = float((1.0 - fromStart) * _samples[period + i] + fromStart * _samples[i]);
    }
    return loop;
}

}  // namespace mkaudio
