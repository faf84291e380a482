#pragma once

#include <cstdint>
#include <random>

// The session's shared random generator: the 32-bit Mersenne Twister, which
// every peer seeds alike and draws from in the same order, so that the
// sequences agree without being sent. Game code draws only inside bodies of
// calls that run on the server and on the clients alike; anything else would
// let the peers' sequences drift apart.
class NetRandom {
public:
    // Every later draw follows from the seed alone.
    void seed(uint32_t value) { _generator.seed(value); }
    // The next 32-bit output; an unseeded generator runs from the published
    // default seed 5489.
    uint32_t next() { return static_cast<uint32_t>(_generator()); }

    // An integer in [0, n): the next output modulo n; 0 for n = 0 without
    // drawing. Fatal outside a body that runs on every peer.
    uint32_t getI(int32_t n);
    // A float in [0, x) (for negative x in (x, 0]); 0 for x = 0 without
    // drawing. The single-precision rounding comes last, so a draw just below
    // x may come out as x. Fatal outside a body that runs on every peer.
    float getF(float x);

    // Two generators are equal when they will deliver the same sequence.
    bool operator==(const NetRandom& other) const { return _generator == other._generator; }
    bool operator!=(const NetRandom& other) const { return !(*this == other); }

private:
    // Only bodies that every peer runs in the same order may draw.
    static bool inEveryPeerBody();

    std::mt19937 _generator;
};
