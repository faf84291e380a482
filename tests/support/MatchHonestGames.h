#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/InternetLink.h"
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
// The longest a player from the line waits for its game at the defaults,
// over perfect links, where another player comes within spacing seconds of
// its reading: nobody is paired before it has shown that it reads, so it
// waits for its own reading and its partner's, each at most the longest
// short interval after its registered reply, and its guest's 3 s before it
// connects.
double pairedWithin(double spacing);
// The honest games that an earlier server did not see as the games they
// are, each checking what it got wrong.
std::vector<HonestGameCase> misreadHonestGameCases();
// Those in brief, and a game full for an hour, that the tests play against
// the program: under a minute of real time each, the hour skipped.
std::vector<HonestGameCase> briefHonestGameCases();

// Honest sessions of one pattern, as the game's players play it, behind links
// of the conditions given, each player trying again for as long as the case
// lasts: the link matrix plays each alone, and the forgers' cases beside an
// attack. Their /16s are 127.160 to 127.207, or the one address 127.2.1.1.
struct HonestPattern {
    // "line/4": the pattern and its places.
    std::string label;
    std::string pattern;
    std::string expected;
    // How long it plays from its start.
    double seconds;
    // When, from its start, its last player comes but the late partners
    // that come after it to pair a player whose matches failed on its link.
    double lastComes;
    // Adds its players, the first at the start given.
    std::function<void(MatchCrowd&, const InternetLink::Conditions&, double)> populate;
    std::function<std::string(const MatchCrowd&)> check;
};

// Players from the line, hosts at once with players, players behind one
// address among players of their own networks, and games that lose a player
// after they were full and silent for longer than the forget time, each of
// the places given.
std::vector<HonestPattern> honestPatterns(int places);
// Hosts at once of the places fill their games with players from the line;
// once the games were full and silent for fullFor, the first guests quit,
// 12 s apart, and twice as many newcomers come, 12 s apart, the first 5 s
// after the first quit, the last with pairing seconds to be paired: every
// game that lost a player is refilled.
HonestPattern refilledGames(int places, int games, double fullFor, double pairing);
// Every player but the late partners played, or was sent a match that named
// another honest player.
std::string everyoneIsPaired(const MatchCrowd& crowd);
// At least the share of the players but the late partners played.
std::function<std::string(const MatchCrowd&)> mostPlay(double share);
// The share of honest players that a flood of forged registrations over all
// of 127/8 must leave a game.
constexpr double FLOOD_SHARE_THAT_PLAYS = 0.9;
// "2000 ms (±200 ms each way), 5 % loss": the conditions in brief.
std::string linkText(const InternetLink::Conditions& link);
// Each pattern at two places and four, over links of a round trip of 0,
// 300, 1,000 and 2,000 ms (jitter a tenth of it each way) and a loss of 0, 1
// and 5 %: "link-1000-5-line/4" plays the players from the line, four
// places, at 1,000 ms and 5 %.
std::vector<HonestGameCase> linkMatrixCases();
// The players from the line at a round trip of 2 s and 5 % loss, in brief,
// that the tests play against the program.
std::vector<HonestGameCase> briefLinkCases();
