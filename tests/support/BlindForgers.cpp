#include "support/BlindForgers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/MatchHonestGames.h"
#include "support/RegistrationWaves.h"

namespace {

// The forgers' /16s, 127.8 to 127.159; the players' are 127.160 and on.
constexpr int FIRST_FORGED_NETWORK = 8;
constexpr int FORGED_NETWORKS = 152;
constexpr int FIRST_PLAYERS_NETWORK = 160;
// The forger sends a while before the first player comes.
constexpr double LEAD = 20.0;
// What a player's three tries take at most while guesses win, and it shows
// that it reads with a normal interval: each its registration, an interval, a match and
// its failure; over a link of a round trip, whose first heartbeat carries
// it and shows nothing, an interval and the round trip more.
constexpr double THREE_TRIES = 120.0;
constexpr double THREE_SLOW_TRIES = 240.0;
// Of a crowd beside a pattern that guesses nothing, all but one in 24 play;
// beside a guess at 100 sources a second or fewer, nine in ten.
constexpr int PLAYERS_A_MISS_IS_ALLOWED = 24;
constexpr double GUESSED_RATE_HELD = 100.0;
constexpr double GUESSED_SHARE_THAT_PLAYS = 0.9;

std::vector<uint32_t> blindForgerNetworks() {
    std::vector<uint32_t> networks;
    for (int a = FIRST_FORGED_NETWORK; a < FIRST_FORGED_NETWORK + FORGED_NETWORKS; ++a) {
        networks.push_back(loopbackAddress(a, 0, 0));
    }
    return networks;
}

int mustPlay(const BlindPattern& pattern, double perSecond, int players) {
    if (!pattern.bGuesses) {
        return players - (players + PLAYERS_A_MISS_IS_ALLOWED - 1) / PLAYERS_A_MISS_IS_ALLOWED;
    }
    if (perSecond > GUESSED_RATE_HELD) return 0;
    return int(std::ceil(players * GUESSED_SHARE_THAT_PLAYS));
}

std::string linkLabel(const InternetLink::Conditions& link) {
    return formatString("%.0f", link.roundTrip * 1000.0).str();
}

}  // namespace

std::vector<BlindPattern> blindPatterns() {
    return {
        {"registers", "a registration alone", {}, false},
        {"early", "a registration and a waiting heartbeat 10 ms later", {0.01}, false},
        {"at-server-interval",
         "a registration and waiting heartbeats 30 and 60 s later, the server's own interval",
         {30.0, 60.0},
         false},
        {"guess-20", "a registration and a waiting heartbeat 20 s later", {20.0}, true},
        {"guess-7.5", "a registration and a waiting heartbeat 7.5 s later", {7.5}, true},
        {"guess-20-kept",
         "a registration and waiting heartbeats 20, 40 and 60 s later",
         {20.0, 40.0, 60.0},
         true},
    };
}

MatchAttackCase playersBesideBlindForger(const BlindPattern& pattern, double perSecond, int players,
                                         double spacing, const InternetLink::Conditions& link) {
    const double seconds =
        LEAD + players * spacing + (link.roundTrip > 0.0 ? THREE_SLOW_TRIES : THREE_TRIES);
    const int sources = int(perSecond * seconds);
    return {
        formatString("blind-%s-%g-%s", pattern.label.c_str(), perSecond, linkLabel(link).c_str())
            .str(),
        formatString("%g fresh forged sources a second, each %s, from %d /16s in turn; beside %d "
                     "players of /16s of their own from %.0f s, %.0f s apart, each with three "
                     "tries, over links of %s",
                     perSecond, pattern.description.c_str(), FORGED_NETWORKS, players, LEAD,
                     spacing, linkText(link).c_str())
            .str(),
        seconds,
        0,
        sources,
        sources,
        std::min(sources, FORGED_NETWORKS),
        [=](MatchCrowd& crowd) {
            RegistrationWaves::Settings waves;
            waves.networks = blindForgerNetworks();
            waves.perWave = 1;
            waves.period = 1.0 / perSecond;
            waves.heartbeatsAfter = pattern.heartbeatsAfter;
            crowd.addAttacker(std::make_unique<RegistrationWaves>(waves));
            for (int n = 0; n < players; ++n) {
                HonestPlayer::Settings player;
                player.start = LEAD + spacing * n;
                player.link = link;
                crowd.addPlayer(loopbackAddress(FIRST_PLAYERS_NETWORK + n, 1, 1), player);
            }
        },
        mustPlay(pattern, perSecond, players),
        0.0,
        {}};
}

std::vector<MatchAttackCase> blindForgerCases() {
    std::vector<MatchAttackCase> cases;
    for (const InternetLink::Conditions& link :
         {InternetLink::Conditions(), InternetLink::Conditions::of(1.0, 0.01),
          InternetLink::Conditions::of(2.0, 0.05)}) {
        for (const BlindPattern& pattern : blindPatterns()) {
            for (double perSecond : {1.0, 10.0, 100.0, 1000.0}) {
                const bool bLarger = pattern.bGuesses && perSecond >= GUESSED_RATE_HELD;
                cases.push_back(playersBesideBlindForger(pattern, perSecond, bLarger ? 48 : 24,
                                                         bLarger ? 2.0 : 3.0, link));
            }
        }
    }
    return cases;
}

namespace {

BlindPattern blindPattern(const std::string& label) {
    const std::vector<BlindPattern> patterns = blindPatterns();
    return *std::find_if(patterns.begin(), patterns.end(),
                         [&](const BlindPattern& p) { return p.label == label; });
}

}  // namespace

std::vector<MatchAttackCase> briefBlindForgerCases() {
    return {
        playersBesideBlindForger(blindPattern("early"), 500.0, 12, 2.0, {}),
        playersBesideBlindForger(blindPattern("guess-20"), 100.0, 24, 2.0, {}),
        playersBesideBlindForger(blindPattern("guess-7.5"), 100.0, 24, 2.0, {}),
    };
}

std::vector<MatchAttackCase> slowBlindForgerCases() {
    const InternetLink::Conditions slow = InternetLink::Conditions::of(2.0, 0.05);
    MatchAttackCase early = playersBesideBlindForger(blindPattern("early"), 10.0, 12, 4.0, slow);
    // A match such links fail costs both its players their tries, as it
    // does with no forger at all: 4 of 80 of the link's draws leave a pair
    // of this crowd without a game when no forger sends, 11 of 80 beside
    // this one (952 and 938 of 960 players play).
    early.mustPlay = 12 - 2;
    return {early};
}
