#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/MatchCrowd.h"

// The games that honest players make as the game's session screen plays
// them, without any attacker, as cases that the tests and the honest-games
// matrix play alike: on the matchmaker's rules with a clock of their own,
// or against the program in real time, where an hour that a full game says
// nothing plays in a moment (MatchLink::skip). Each case checks the outcome
// a player of the game expects. Loopback addresses stand for networks as in
// the attack cases: 127.a.b.c is address c of the /24 127.a.b, of the /16
// 127.a.
struct HonestGameCase {
    std::string label;
    // What the players do.
    std::string pattern;
    // What they get, as a player of the game expects.
    std::string expected;
    // Sets the crowd up and plays it to its end.
    std::function<void(MatchCrowd&)> play;
    // What went other than expected, "" when nothing did.
    std::function<std::string(const MatchCrowd&)> check;

    // A failed case names itself by its label.
    friend void PrintTo(const HonestGameCase& game, std::ostream* out) { *out << game.label; }
};

// The server's settings the cases are played with are its defaults (the
// heartbeat interval 30 s, the forget time 90 s, the capacity 4096).
std::vector<HonestGameCase> honestGameCases();
// The honest games that an earlier server did not see as the games they
// are, each checking what it got wrong.
std::vector<HonestGameCase> misreadHonestGameCases();
// Those in brief, and a game full for an hour, that the tests play against
// the program: under a minute of real time each, the hour skipped.
std::vector<HonestGameCase> briefHonestGameCases();
