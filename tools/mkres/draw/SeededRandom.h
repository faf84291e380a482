#pragma once

#include <cstdint>
#include <random>

// Repeatable random numbers for scattering details (snow lumps, stars): the
// same seed gives the same pictures on every machine, since the Mersenne
// Twister's output is fixed and the scaling is done here, not by a library
// distribution.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed) : _generator(seed) {}

    // In [0, 1).
    double next() { return _generator() / 4294967296.0; }
    // In [low, high).
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::mt19937 _generator;
};
