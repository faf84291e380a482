#pragma once

#include <cstdint>
#include <random>

// The session's shared random generator: the 32-bit Mersenne Twister, which
// every peer seeds alike and draws from in the same order, so that the
// sequences agree without being sent.
class NetRandom {
public:
    // Every later draw follows from the seed alone.
    void seed(uint32_t value) { _generator.seed(value); }
    // The next 32-bit output; an unseeded generator runs from the published
    // default seed 5489.
    uint32_t next() { return static_cast<uint32_t>(_generator()); }

private:
    std::mt19937 _generator;
};
