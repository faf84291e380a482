#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/MatchCrowd.h"

// The crowds that a matchmaking server meets on the internet, beside honest
// players, as cases that the tests and the attack matrix play alike: on the
// matchmaker's rules with a clock of their own, or against the program in
// real time. Loopback addresses stand for networks: 127.a.b.c is address c
// of the /24 127.a.b, of the /16 127.a.
struct MatchAttackCase {
    std::string label;
    std::string attack;
    // How long the case plays, in seconds.
    double seconds;
    // The server's capacity (0: its default).
    int capacity;
    // The attacker's addresses and networks, for its cost.
    int addresses;
    int networks24;
    int networks16;
    std::function<void(MatchCrowd&)> populate;
    // The honest players that must play for the case to pass, of those
    // that do not host at once.
    int mustPlay;
    // The server's forget time (0: its default).
    double forget = 0.0;
    // What else went other than the honest players expect, "" when nothing
    // did; none when the case checks the players that play alone.
    std::function<std::string(const MatchCrowd&)> check;

    // A failed case names itself by its label.
    friend void PrintTo(const MatchAttackCase& attack, std::ostream* out) { *out << attack.label; }
};

// The server's settings the cases are played with are its defaults (the
// heartbeat interval 30 s, the forget time 90 s, the capacity 4096) unless
// a case names a capacity.
std::vector<MatchAttackCase> matchAttackCases();
// The cases in brief, each playing for seconds against a smaller server, so
// that the tests play them against the program.
std::vector<MatchAttackCase> shortMatchAttackCases();

// The cheap forgers of the internet, each one sender of forged source
// addresses that cannot read a reply, beside the honest players an operator
// measured it with: silent forged pairs beside players on links of a 1 s
// round trip, a sweep of the intervals through in-game heartbeats, floods of
// registrations from random sources over all of 127/8, and waves of hosts at
// once that fill the remembered places beside games that lose a player.
std::vector<MatchAttackCase> forgerCases();
// Those in brief, each playing for a few seconds against the program in a
// hurry.
std::vector<MatchAttackCase> briefForgerCases();
// Each honest pattern (honestPatterns) at two places and four beside each
// forger, over links of a 2 s round trip (±200 ms each way) and 5 % loss:
// "slow-sweep-line/4". The floods come at the defaults, or, in a share of
// them, on a server of that share of the default capacity at that share of
// the rate: as many registrations a second for each place, at a share of
// their cost.
std::vector<MatchAttackCase> forgersOnSlowLinksCases(double floodShare = 1.0);

// The address of the /16 127.a, the /24 127.a.b, and address c in it.
uint32_t loopbackAddress(int a, int b, int c);

// "128 addresses, 1 /24, 1 /16, 100.0 datagrams/s (3.3 KiB/s)".
std::string attackCost(const MatchAttackCase& attack, const MatchCrowd& crowd);
