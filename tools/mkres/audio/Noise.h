#pragma once

#include <cstdint>

namespace mkaudio {

// Seeded white noise and random choices (xorshift). Its own arithmetic, not a
// library distribution, so every build and run draws the same numbers.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}

    uint32_t bits();
    // Uniform in [0, 1).
    double uniform() { return double(bits() >> 8) / double(1u << 24); }
    // Uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * uniform(); }
    // A whole number in [0, count).
    int pick(int count) { return count > 0 ? int(uniform() * count) : 0; }
    // A white noise sample, -1 to 1.
    float next() { return float(uniform() * 2.0 - 1.0); }

private:
    uint32_t _state;
};

}  // namespace mkaudio
