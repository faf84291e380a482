/*
 * Filters one sample at a time: update() turns cutoff and resonance into coefficients, and
 * process() applies them, carrying _ic1 and _ic2 over to the next sample.
 */
#include "Filter.h"

#include <algorithm>
#include <cmath>

#include "Signal.h"

namespace mkaudio {

void Filter::setCutoff(double hz) {
    if (hz == _cutoff) return;
    _cutoff = hz;
    update();
}

void Filter::setResonance(double q) {
    _q = q;
    update();
}

void Filter::update() {
    // At half of kRate the tangent's argument would reach pi/2, where it blows up.
    const double hz = std::clamp(_cutoff, 10.0, 0.45 * kRate);
    _g = std::tan(M_PI * hz / kRate);
    _k = 1.0 / std::max(_q, 0.05);
    _a1 = 1.0 / (1.0 + _g * (_g + _k));
    _a2 = _g * _a1;
    _a3 = _g * _a2;
}

float Filter::process(float in) {
    const double v3 = in - _ic2;
    const double v1 = _a1 * _ic1 + _a2 * v3;
    const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    // Updated last, since v1 and v2 need the old state.
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    switch (_mode) {
        case FilterMode::LowPass:
            return float(v2);
        case FilterMode::HighPass:
            return float(in - _k * v1 - v2);
        case FilterMode::BandPass:
            return float(v1);
    }
    return 0.0f;
}

}  // namespace mkaudio
