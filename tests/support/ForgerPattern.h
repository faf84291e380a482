#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One datagram of a forger's script: what it sends from an endpoint, and
// how long after the datagram before it (after the endpoint's start, for the
// first).
struct ForgerStep {
    enum class Kind {
        // The game's registration of a player to be matched, or of one that
        // hosts at once.
        REGISTER,
        REGISTER_AT_ONCE,
        // The heartbeat of a session that waits for a match.
        WAIT,
        // A running game's report of its players.
        REPORT,
        LEAVE,
    };

    Kind kind = Kind::REGISTER;
    double gap = 0.0;
    // The game's most players (not of a leave), and the players a report
    // counts.
    int places = 2;
    int players = 0;

    bool operator==(const ForgerStep& other) const {
        return kind == other.kind && gap == other.gap && places == other.places &&
               players == other.players;
    }
};

// What a sender that cannot read the server's replies sends, as a small value
// that prints as one line and reads back from it, so that a pattern found
// once is kept and played again. It starts endpoints at a steady rate, from
// its start on, and sends the steps from each in order; no reply changes
// what it does. Its sources are fresh addresses for each endpoint, or a few
// addresses again and again (a new port for each endpoint, or one endpoint
// each that registers anew); they lie in /16s of its own or in the honest
// players' /16s (in /24s of their own there, or in the players' own /24s),
// spread over the /16s and /24s given or gathered on one.
//
//   rate=10 sources=fresh networks=own spread=16x1 lead=20 steps=register/2+0,wait/2+0.01
struct ForgerPattern {
    enum class Sources { FRESH, ADDRESSES, ENDPOINTS };
    enum class Networks { OWN, PLAYERS_SIXTEENS, PLAYERS_TWENTY_FOURS };

    static constexpr double RATE_LEAST = 1.0;
    static constexpr double RATE_MOST = 1000.0;
    static constexpr size_t MOST_STEPS = 6;
    static constexpr double GAP_MOST = 60.0;
    static constexpr double LEAD_MOST = 60.0;
    static constexpr int MOST_ADDRESSES = 4096;
    static constexpr int MOST_SIXTEENS = 256;
    // The hosts of one /24 that a forger takes, .1 to .254.
    static constexpr int MOST_TWENTY_FOURS = 254;
    // The counts a datagram of the game may carry.
    static constexpr int MOST_COUNT = 255;

    // Endpoints started a second.
    double rate = 1.0;
    Sources sources = Sources::FRESH;
    // The addresses it cycles through, when its sources are not fresh.
    int addresses = 1;
    Networks networks = Networks::OWN;
    int sixteens = 1;
    // The /24s of each /16 (in /16s of its own or its own /24s of the
    // players' /16s).
    int twentyFours = 1;
    // It starts this long before the honest players come.
    double lead = 0.0;
    std::vector<ForgerStep> steps;

    bool operator==(const ForgerPattern& other) const { return text() == other.text(); }

    std::string text() const;
    // False for text that is no pattern, or one out of its bounds; why says
    // what.
    static bool parse(const std::string& text, ForgerPattern& pattern, std::string& why);
    // From an endpoint's start to its last datagram.
    double scriptSeconds() const;
};
