#pragma once

#include <string>
#include <vector>

// One row of the attack matrix: a crowd's attack on one of the servers, what
// it spends, and what the honest players beside it got.
struct AttackRow {
    // "1", "2a", ...: the case it plays.
    std::string label;
    std::string attack;
    // Addresses, networks, datagrams or bytes a second.
    std::string cost;
    // What the honest players got: "63 of 64 play (median wait 0.4 s)".
    std::string honestShare;
};

// Where the programs under attack are, and how long each case plays.
struct AttackOptions {
    std::string matchd;
    std::string webd;
    // The cases to play ("1", "5"); all when empty.
    std::vector<std::string> cases;
    // The brief cases that the tests play, rather than the full ones.
    bool bShort = false;
    // The honest games rather than the attacks.
    bool bHonest = false;
    // The honest patterns over slow and lossy links rather than the attacks.
    bool bLinks = false;
    // The matchmaking server's cases on its rules in this process, on a
    // clock of their own, rather than against the program.
    bool bInProcess = false;
    // Seconds that each step of the crowd also moves the build's own
    // program's clock on, the crowd's with it: a case of minutes plays in
    // seconds.
    double hurry = 0.0;
    bool plays(const std::string& label) const;
};

// The matchmaking server's cases (1 to 4 and 8 to 9, the forgers and each
// honest pattern beside each forger on slow links) and the web server's (5
// to 7); each plays those options.cases names, in order.
std::vector<AttackRow> playMatchdAttacks(const AttackOptions& options);
std::vector<AttackRow> playWebdAttacks(const AttackOptions& options);

// One row of the honest-games matrix: players of the game as its session
// screen plays them, no attacker among them, against the matchmaking server,
// and whether they got what a player of the game expects.
struct HonestRow {
    std::string label;
    std::string pattern;
    std::string expected;
    // "as expected" or what went otherwise, then what the players got and
    // what the server used.
    std::string outcome;
};

// The matchmaking server's honest games, or its link matrix, those
// options.cases names, in order.
std::vector<HonestRow> playMatchdHonestGames(const AttackOptions& options);
