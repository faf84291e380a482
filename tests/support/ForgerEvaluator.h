#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/ForgerPattern.h"
#include "support/InternetLink.h"
#include "support/MatchLink.h"

// Honest players beside whom a forger's pattern is played: players of /16s
// of their own (127.200.1.1 and on) from the line, a game of two places,
// coming one every spacing seconds, each with the game's first try and two
// tries again, over links of the conditions given.
struct HonestCrowd {
    std::string label;
    int players = 24;
    double spacing = 3.0;
    InternetLink::Conditions link;
};

// How the honest players of one crowd fared beside a pattern, and what the
// pattern sent.
struct CrowdOutcome {
    std::string crowd;
    int players = 0;
    // The players that got a game within their tries, and the tries that
    // ended without one (a try still waiting at the end among them).
    int played = 0;
    int triesLost = 0;
    // The tries that ended without a game after a match with a forged
    // endpoint, the last of their matches: the tries the pattern won.
    int triesWon = 0;
    // The same crowd with the same draws and no forger.
    int playedAlone = 0;
    int triesLostAlone = 0;
    long datagrams = 0;
    long bytes = 0;
    long endpoints = 0;
    long heartbeats = 0;
    long luckyGuesses = 0;
    long matches = 0;
    double guessOdds = 0.0;
    double seconds = 0.0;

    // The tries the pattern cost the players.
    int harm() const { return triesLost - triesLostAlone; }
};

// A pattern played beside every crowd, once for each seed.
struct ForgerEvaluation {
    ForgerPattern pattern;
    std::vector<CrowdOutcome> crowds;

    int harm() const;
    long datagrams() const;
    long luckyGuesses() const;
    // The honest tries it cost for each datagram it sent.
    double harmPerDatagram() const;
    // Some gap of its heartbeats would have kept an interval the server told.
    bool guesses() const;
    // "18 of 24 play (24 alone), 9 tries lost": each crowd in brief.
    std::string summary() const;
    // What of the targets it missed, "" when it held to them: a pattern that
    // guesses no interval costs no crowd more than one player's game of those
    // that the crowd alone gets; one that guesses wins no more tries than
    // its lucky guesses, and at 100 endpoints a second or fewer leaves nine
    // in ten of those players a game.
    std::string missedTargets() const;
};

// Plays patterns beside honest crowds, each on a server the factory makes
// for the secret of a run, on the crowd's own clock: the same pattern and
// seeds play the same way each time. What each crowd gets without a forger
// is played once for each seed and kept.
class ForgerEvaluator {
public:
    using ServerFactory = std::function<std::unique_ptr<MatchLink>(uint64_t secret)>;

    // Seconds a crowd plays after its last player came: its tries' time. The
    // slowest pace the server allows a player is that of a 2 s link while
    // guesses win, where a first try shows that it reads within 59 s, a try
    // again within 31 s, and each match is judged within 15 s: 166 s for
    // the three tries. A shorter time would count a player still in its
    // first try as one that lost its tries.
    static constexpr double TRIES_TIME = 180.0;

    ForgerEvaluator(ServerFactory server, std::vector<HonestCrowd> crowds);

    ForgerEvaluation evaluate(const ForgerPattern& pattern, const std::vector<uint32_t>& seeds);

    // The crowds a search plays beside: 24 players on perfect links, 10 s
    // apart (each waits alone for a while), and 3 s apart on links of a 1 s
    // round trip and 1 % loss, and of 2 s and 5 %.
    static std::vector<HonestCrowd> searchCrowds();
    // Those, and 48 players on perfect links, 2 s apart.
    static std::vector<HonestCrowd> targetCrowds();

private:
    struct Alone {
        int played;
        int triesLost;
    };

    // Crowd n beside the pattern, or alone.
    CrowdOutcome play(const ForgerPattern* pattern, size_t n, uint32_t seed);

    ServerFactory _server;
    const std::vector<HonestCrowd> _crowds;
    std::map<std::pair<size_t, uint32_t>, Alone> _alone;
};
