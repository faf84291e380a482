#pragma once

namespace mkaudio {

enum class Wave { Sine, Triangle, Saw, Square };

// A phase-accumulating oscillator whose frequency may change on every
// sample (sweeps, vibrato). Saw and square edges are smoothed (polyBLEP), so
// high notes do not fold back into harsh aliases at the low sample rate.
class Oscillator {
public:
    explicit Oscillator(Wave wave, double phase = 0.0) : _wave(wave), _phase(phase) {}

    // The next sample, -1 to 1, at the frequency in Hz; pulseWidth shapes the
    // square wave (0.5 is symmetric).
    float next(double hz, double pulseWidth = 0.5);
    double phase() const { return _phase; }

private:
    Wave _wave;
    double _phase;
};

}  // namespace mkaudio
