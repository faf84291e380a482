#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "support/MatchCrowd.h"

// Waves of forged registrations, each one datagram from a fresh address that
// never sends another: every period a wave, from the /16s given in turn.
// Players of a matched game are paired with each other and their matches
// fail by silence; hosts at once never show the game they registered. Each
// source may also send waiting heartbeats after its registration, at gaps it
// chose without reading a reply: a guess at its interval, or none.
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
        // Seconds from the registration to each waiting heartbeat of its
        // source, in order; none when empty.
        std::vector<double> heartbeatsAfter;
    };

    explicit RegistrationWaves(Settings settings);
    void tick(MatchCrowd& crowd, double now) override;

private:
    // A source that still has heartbeats to send, and when it registered.
    struct Source {
        NetAddress endpoint;
        double registered;
    };

    void registerFrom(MatchCrowd& crowd, uint32_t ip, double now);

    const Settings _settings;
    double _next;
    uint32_t _sent = 0;
    // The sources that sent as many heartbeats as each one's place, in the
    // order they registered: each is due at the same gap from its
    // registration, so the first of each is due first.
    std::vector<std::deque<Source>> _sources;
};
