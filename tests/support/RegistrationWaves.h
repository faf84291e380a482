#pragma once

#include <cstdint>
#include <vector>

#include "support/MatchCrowd.h"

// Waves of forged registrations, each one datagram from a fresh address that
// never sends another: every period a wave, from the /16s given in turn.
// Players of a matched game are paired with each other and their matches
// fail by silence; hosts at once never show the game they registered.
class RegistrationWaves : public CrowdMember {
public:
    struct Settings {
        // The /16s (127.a.0.0) whose addresses it takes.
        std::vector<uint32_t> networks;
        int perWave = 4;
        double period = 280.0;
        double start = 0.0;
        bool bHostsAtOnce = false;
        int places = 4;
    };

    explicit RegistrationWaves(Settings settings);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const Settings _settings;
    double _next;
    uint32_t _sent = 0;
};
