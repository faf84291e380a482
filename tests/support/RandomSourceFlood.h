#pragma once

#include <cstdint>
#include <random>

#include "support/MatchCrowd.h"

// Registrations from random sources over all of 127/8 at a steady rate, each
// one forged datagram from a fresh endpoint: players of a matched game of four
// places, or hosts at once. Against the program each source is a socket
// opened for its one datagram and closed at once. The sources come from a
// seeded generator, so that a crowd on the matchmaker's own clock plays the
// same way each time.
class RandomSourceFlood : public CrowdMember {
public:
    RandomSourceFlood(double perSecond, bool bHostsAtOnce, uint32_t seed, double start = 0.0);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const double _perSecond;
    const bool _bHostsAtOnce;
    std::mt19937 _random;
    double _sentUntil;
};
