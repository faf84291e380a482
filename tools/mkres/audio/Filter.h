#pragma once

namespace mkaudio {

enum class FilterMode { LowPass, HighPass, BandPass };

// A resonant state-variable filter (trapezoidal integration), stable while
// its cutoff moves on every sample, as sweeps and wah effects need.
class Filter {
public:
    Filter(FilterMode mode, double cutoffHz, double resonance = 0.7)
        : _mode(mode), _cutoff(cutoffHz), _q(resonance) {
        update();
    }

    void setCutoff(double hz);
    void setResonance(double q);
    float process(float in);

private:
    void update();

    FilterMode _mode;
    double _cutoff, _q;
    double _g = 0.0, _k = 0.0, _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
    double _ic1 = 0.0, _ic2 = 0.0;
};

}  // namespace mkaudio
