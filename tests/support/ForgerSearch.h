#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/ForgerPattern.h"

// A search over forgers' patterns (ForgerPattern) for those that cost honest
// players most for each datagram they send: patterns drawn at random, and
// changes of the worst found so far, each kept when it is worse than one
// kept (a climb from each). Patterns that guess no interval and patterns
// that guess are kept apart, as each kind is held to a target of its own,
// and of each kind the worst of each shape (its sources' kind and its
// steps' kinds) alone: so many ways of costing the players.
// For one seed it tries the same patterns in the same order; a count of
// evaluations or a time ends it.
class ForgerSearch {
public:
    struct Score {
        // Honest tries lost for each forged datagram, and in all.
        double perDatagram = 0.0;
        int harm = 0;
        bool bGuesses = false;
    };
    struct Found {
        ForgerPattern pattern;
        Score score;
        // Its number among the patterns tried, and the seconds the search
        // had taken when it was found.
        long tried = 0;
        double seconds = 0.0;
    };
    using Evaluate = std::function<Score(const ForgerPattern&)>;

    struct Settings {
        uint64_t seed = 1;
        // The patterns tried at most (0: no count), and the seconds (0: no
        // time).
        long evaluations = 0;
        double seconds = 0.0;
        // The worst kept of each kind.
        size_t kept = 8;
        double rateMost = ForgerPattern::RATE_MOST;
        // The share of the patterns tried that are drawn afresh, not changed
        // from one kept.
        double freshShare = 0.25;
        // Patterns tried first, such as those an earlier search kept.
        std::vector<ForgerPattern> first;
    };

    ForgerSearch(Evaluate evaluate, Settings settings);

    // Tries patterns until the count or the time is over; tells onKept of
    // each pattern as it is kept among the worst of its kind.
    void run(const std::function<void(const Found&)>& onKept = nullptr);

    // The worst kept of the kind, the worst first, each of a shape of its
    // own: only patterns that cost the honest players something.
    const std::vector<Found>& worst(bool bGuessing) const { return bGuessing ? _guessing : _blind; }
    long tried() const { return _count; }

    static ForgerPattern randomPattern(std::mt19937_64& random, double rateMost);
    // The pattern with one to three of its values changed.
    static ForgerPattern mutated(const ForgerPattern& pattern, std::mt19937_64& random,
                                 double rateMost);

private:
    ForgerPattern next();
    void keep(const ForgerPattern& pattern, const Score& score, double seconds);
    bool isOver(double seconds) const;

    const Evaluate _evaluate;
    const Settings _settings;
    std::mt19937_64 _random;
    std::set<std::string> _tried;
    size_t _firstTried = 0;
    long _count = 0;
    std::vector<Found> _blind;
    std::vector<Found> _guessing;
};
