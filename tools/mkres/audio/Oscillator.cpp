/*
 * Samples a waveform at a phase counted in cycles, then moves the phase on by frequency over
 * kRate, so pitch can change between calls without a phase jump.
 */
#include "Oscillator.h"

#include <cmath>

#include "Signal.h"

namespace mkaudio {

namespace {

// The polynomial step correction around a discontinuity at phase 0.
double blep(double t, double dt) {
    // Just after the step the correction climbs from -1 at t = 0 to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it climbs from 0 to 1. With dt 0 and t below 1, neither branch divides.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Oscillator::next(double hz, double pulseWidth) {
    const double dt = std::fabs(hz) / kRate;
    const double t = _phase;
    double value = 0.0;
    switch (_wave) {
        case Wave::Sine:
            value = std::sin(2.0 * M_PI * t);
            break;
        case Wave::Triangle:
            value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Wave::Saw:
            value = 2.0 * t - 1.0 - blep(t, dt);
            break;
        case Wave::Square: {
            value = t < pulseWidth ? 1.0 : -1.0;
            value += blep(t, dt);
            double shifted = t - pulseWidth;
            if (shifted < 0.0) shifted += 1.0;
            value -= blep(shifted, dt);
            value += 2.0 * pulseWidth - 1.0;
            break;
        }
    }
    _phase += dt;
    _phase -= std::floor(_phase);
    return float(value);
}

}  // namespace mkaudio
