#pragma once

#include <string>
#include <vector>

#include "support/InternetLink.h"
#include "support/MatchAttacks.h"

// Senders that cannot read the replies, at a rate of fresh forged sources a
// second, beside players of the game's own three tries, as cases that the
// tests and the attack matrix play alike. Each source registers a player of
// a matched game and sends waiting heartbeats at gaps of its own choosing,
// from 64 /16s in turn that no honest player holds:
// - "registers": its registration alone;
// - "early": a heartbeat 10 ms after it, as a player that is still waiting
//   would say it, before any interval could have passed;
// - "at-server-interval": heartbeats 30 and 60 s after it, the server's own
//   interval, which no registrant is told;
// - "guess-20" and "guess-7.5": a heartbeat 20 or 7.5 s after it, a guess at
//   a registrant's interval (a normal one, told while guesses win, or a
//   short one, told otherwise), and "guess-20-kept" that guess kept for two
//   more gaps.
// The first three guess nothing: beside them at least 23 of 24 players (47
// of 48) play. Beside a guess at 100 sources a second, nine in ten play.
struct BlindPattern {
    std::string label;
    std::string description;
    std::vector<double> heartbeatsAfter;
    // It guesses an interval, and may win what a lucky guess wins.
    bool bGuesses;
};

std::vector<BlindPattern> blindPatterns();

// Players of /16s of their own from the line, spacing seconds apart, each
// with the game's three tries, over the link given, beside the pattern at
// the rate; the case lasts until the last has had time for its three tries.
MatchAttackCase playersBesideBlindForger(const BlindPattern& pattern, double perSecond, int players,
                                         double spacing, const InternetLink::Conditions& link);

// Each pattern at 1, 10, 100 and 1,000 sources a second, on loopback and
// over links of 1 s (1 % loss) and 2 s (5 % loss): "blind-early-100-2000".
std::vector<MatchAttackCase> blindForgerCases();
// Those the tests play, on the rules' own clock and against the program.
std::vector<MatchAttackCase> briefBlindForgerCases();
// One over links of 2 s and 5 % loss, that the tests play on the rules' own
// clock: over such links some players' three tries fail whatever the
// server does, by the link's draws, which only the rules' clock repeats.
std::vector<MatchAttackCase> slowBlindForgerCases();
