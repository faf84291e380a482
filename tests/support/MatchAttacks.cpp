#include "support/MatchAttacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "support/IntervalSweep.h"
#include "support/MatchHonestGames.h"
#include "support/RandomSourceFlood.h"
#include "support/RegistrationWaves.h"
// The support library is built without the server's folder on its path.
#include "../../tools/matchd/MatchRules.h"

namespace {

// Honest players from networks of their own: the /16s 127.160 and on.
constexpr int FIRST_HONEST_NETWORK = 160;
constexpr double HEARTBEAT_INTERVAL = 30.0;
// The server's registrant places at its defaults.
constexpr int DEFAULT_CAPACITY = 4096;

HonestPlayer::Settings playerFrom(double start, int places, bool bHostsAtOnce = false) {
    HonestPlayer::Settings settings;
    settings.start = start;
    settings.maxPlayers = places;
    settings.bHostsAtOnce = bHostsAtOnce;
    return settings;
}

// count players, each from a /16 of its own, one every spacing seconds,
// over the link given.
void addPlayersOfTheirOwnNetworks(MatchCrowd& crowd, int count, double first, double spacing,
                                  int places, int firstNetwork = FIRST_HONEST_NETWORK,
                                  const InternetLink::Conditions& link = {}) {
    for (int n = 0; n < count; ++n) {
        HonestPlayer::Settings player = playerFrom(first + n * spacing, places);
        player.link = link;
        crowd.addPlayer(loopbackAddress(firstNetwork + n, 1, 1), player);
    }
}

// The label of a case whose honest games have the places given: the game's
// default of two is marked.
std::string labelled(const std::string& label, int places) {
    return places == 2 ? label + "/2" : label;
}

// Addresses of one /24 (127.1.1.c) register to host at once, many ports
// each, and repeat it at a steady rate in all; once they have the places,
// players of networks of their own come, a quarter of a second apart.
MatchAttackCase flood(const std::string& label, int places, int addresses, int ports, double rate,
                      int capacity, int honest, double honestFrom, double seconds, int mustPlay) {
    return {labelled(label, places),
            "registrations that host at once fill the places",
            seconds,
            capacity,
            addresses,
            1,
            1,
            [=](MatchCrowd& crowd) {
                std::vector<uint32_t> ips;
                for (int c = 1; c <= addresses; ++c) ips.push_back(loopbackAddress(1, 1, c));
                crowd.addAttacker(std::make_unique<RegistrationFlood>(ips, ports, rate, true));
                addPlayersOfTheirOwnNetworks(crowd, honest, honestFrom, 0.25, places);
            },
            mustPlay,
            0.0,
            {}};
}

// Players behind one address, spacing apart, beside as many players of
// networks of their own.
MatchAttackCase lanParty(const std::string& label, int places, int players, double spacing,
                         double seconds, int mustPlay) {
    return {labelled(label, places),
            "a LAN party behind one address (no attacker)",
            seconds,
            0,
            0,
            0,
            0,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(loopbackAddress(2, 1, 1), playerFrom(n * spacing, places));
                    crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + n, 1, 1),
                                    playerFrom(n * spacing + spacing / 2, places));
                }
            },
            mustPlay,
            0.0,
            {}};
}

// Players of the addresses of one /24, as a campus or a carrier's pool,
// spacing apart.
MatchAttackCase campus(const std::string& label, int places, int players, double spacing,
                       double seconds, int mustPlay) {
    return {labelled(label, places),
            "players of one /24 (no attacker)",
            seconds,
            0,
            0,
            0,
            0,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(loopbackAddress(3, 1, 1 + n), playerFrom(n * spacing, places));
                }
            },
            mustPlay,
            0.0,
            {}};
}

// Hosts over /24s (eight a /24, on two addresses) of one /16, or of as many
// /16s, register to host at once, report one player of four, and never let
// a guest in; beside honest running hosts, players come, spacing apart.
MatchAttackCase liars(const std::string& label, int places, int count, bool bOneSixteen,
                      int honestHosts, int honest, double spacing, double seconds, int mustPlay) {
    const int networks = (count + 7) / 8;
    return {labelled(label, places),
            bOneSixteen ? "liar hosts over the /24s of one /16" : "liar hosts over /16s",
            seconds,
            0,
            (count + 3) / 4,
            networks,
            bOneSixteen ? 1 : networks,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < count; ++n) {
                    const int network = n / 8;
                    const int a = bOneSixteen ? 4 : 4 + network;
                    const int b = bOneSixteen ? network : 1;
                    LiarHost::Settings liar;
                    liar.start = n * 0.01;
                    liar.interval = HEARTBEAT_INTERVAL;
                    crowd.addAttacker(
                        std::make_unique<LiarHost>(loopbackAddress(a, b, 1 + (n % 8) / 4), liar));
                }
                for (int n = 0; n < honestHosts; ++n) {
                    crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 64 + n, 1, 1),
                                    playerFrom(0.5 * n, places, true));
                }
                addPlayersOfTheirOwnNetworks(crowd, honest, 5.0, spacing, places);
            },
            mustPlay,
            0.0,
            {}};
}

// A registration every period from a fresh address, in turn of the /24s
// of one /16 given, that never comes; beside one honest running host,
// players of one /24 come, spacing apart, each tries once and plays a
// while.
MatchAttackCase griefers(const std::string& label, int places, int networks, bool bSixteens,
                         double period, int honest, double spacing, double playSeconds,
                         double seconds, int mustPlay) {
    char attack[80];
    std::snprintf(attack, sizeof attack, "a no-show every %.0f s from %d %s%s", period, networks,
                  bSixteens ? "/16" : "/24", networks == 1 ? "" : "s");
    return {labelled(label, places),
            attack,
            seconds,
            0,
            int(seconds / period),
            networks,
            bSixteens ? networks : 1,
            [=](MatchCrowd& crowd) {
                std::vector<uint32_t> from;
                for (int n = 0; n < networks; ++n) {
                    from.push_back(bSixteens ? loopbackAddress(10 + n, 0, 0)
                                             : loopbackAddress(5, n, 0));
                }
                crowd.addAttacker(std::make_unique<Griefer>(from, period, 2.0));
                crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 100, 1, 1),
                                playerFrom(0.0, places, true));
                for (int n = 0; n < honest; ++n) {
                    HonestPlayer::Settings player = playerFrom(5.0 + spacing * n, places);
                    player.playSeconds = playSeconds;
                    player.tries = 1;
                    crowd.addPlayer(loopbackAddress(6, 1, 1 + n), player);
                }
            },
            mustPlay,
            0.0,
            {}};
}

// Liar hosts that register to host at once and report one player of four
// again every interval, each from a /16 of its own, and never let a guest
// in; or that report each guest they are sent as come and then one player
// gone, from two addresses of one /16 or from /16s of their own. Players of
// networks of their own come, spacing apart.
MatchAttackCase liarsThatSeemToHost(const std::string& label, int places, int count,
                                    bool bCountsItsGuests, bool bOneSixteen, int honest,
                                    double spacing, double seconds, int mustPlay,
                                    bool bKeepsItsInterval = false) {
    const std::string liars =
        bCountsItsGuests ? (bOneSixteen ? "liar hosts that report each guest come, then one gone, "
                                          "from two addresses of one /16"
                                        : "liar hosts that report each guest come, then one gone, "
                                          "each of a /16 of its own")
                         : "silent liar hosts that register again every interval, each of "
                           "a /16 of its own";
    return {labelled(label, places),
            bKeepsItsInterval ? liars + ", reporting at the interval they read" : liars,
            seconds,
            0,
            bOneSixteen ? 2 : count,
            bOneSixteen ? 1 : count,
            bOneSixteen ? 1 : count,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < count; ++n) {
                    LiarHost::Settings liar;
                    liar.start = n * 0.01;
                    liar.interval = HEARTBEAT_INTERVAL;
                    liar.bRegistersAgain = !bCountsItsGuests;
                    liar.bCountsItsGuests = bCountsItsGuests;
                    liar.bKeepsItsInterval = bKeepsItsInterval;
                    const uint32_t ip = bOneSixteen ? loopbackAddress(4, 1, 1 + n % 2)
                                                    : loopbackAddress(4 + n, 1, 1);
                    crowd.addAttacker(std::make_unique<LiarHost>(ip, liar));
                }
                addPlayersOfTheirOwnNetworks(crowd, honest, 5.0, spacing, places);
            },
            mustPlay,
            0.0,
            {}};
}

// Games registered under the addresses of as many /16s as the server has
// places, by a sender that holds none of them; players of networks of their
// own come once they are all registered.
MatchAttackCase forgedGames(const std::string& label, int places, int networks, int honest,
                            double spacing, double seconds, int mustPlay) {
    return {labelled(label, places),
            "games registered under forged addresses of as many /16s as the server has places",
            seconds,
            networks,
            networks,
            networks,
            networks,
            [=](MatchCrowd& crowd) {
                // The /16s 127.1 to 127.159 and 127.224 and on: the honest
                // players' lie between.
                std::vector<uint32_t> ips;
                for (int n = 0; n < networks; ++n) {
                    const int a = 1 + n < FIRST_HONEST_NETWORK ? 1 + n : 64 + 1 + n;
                    ips.push_back(loopbackAddress(a, 1, 1));
                }
                crowd.addAttacker(std::make_unique<ForgedGames>(ips, HEARTBEAT_INTERVAL, 0.0));
                addPlayersOfTheirOwnNetworks(crowd, honest, 5.0, spacing, places);
            },
            mustPlay,
            0.0,
            {}};
}

// ---- the internet's cheap forgers ---------------------------------------------

// The /16s that honest players of these cases hold: the one address, the
// one /24 and the one /16 of the patterns, the players of /16s of their own
// and the hosts at once.
bool heldByHonestPlayers(int a) {
    return a == 2 || a == 3 || a == 7 || (a >= FIRST_HONEST_NETWORK && a < 184) ||
           (a >= 200 && a < 205);
}

// count /16s that no honest player holds, from 127.first on.
std::vector<uint32_t> forgedNetworks(int first, int count) {
    std::vector<uint32_t> networks;
    for (int a = first; a < 256 && int(networks.size()) < count; ++a) {
        if (!heldByHonestPlayers(a)) networks.push_back(loopbackAddress(a, 0, 0));
    }
    return networks;
}

// A forger as a case plays it beside honest players: the server's settings
// it is played at, the seconds it plays before the honest players come, and
// what it spends in a case of the seconds given.
struct Forger {
    std::string label;
    std::string attack;
    double lead;
    int capacity;
    double forget;
    std::function<void(MatchCrowd&)> populate;
    // Addresses, /24s and /16s.
    std::function<std::vector<int>(double)> cost;
    // Whether it takes places at the full rate that the places' memory
    // spans: a player that loses its place may lose its memory too.
    bool bFloods = false;
};

MatchAttackCase besideHonestPlayers(const Forger& forger, const std::string& label,
                                    const std::string& honest, double seconds,
                                    std::function<void(MatchCrowd&)> populate, int mustPlay,
                                    std::function<std::string(const MatchCrowd&)> check) {
    const std::vector<int> cost = forger.cost(seconds);
    return {label,
            forger.attack + "; beside " + honest,
            seconds,
            forger.capacity,
            cost[0],
            cost[1],
            cost[2],
            [=](MatchCrowd& crowd) {
                forger.populate(crowd);
                populate(crowd);
            },
            mustPlay,
            forger.forget,
            std::move(check)};
}

// Four registrations every 280 s, each pair of them a match that would fail
// by its silence: they never show that they read, and nobody is paired
// before it has.
Forger silentPairs() {
    const std::vector<uint32_t> networks = forgedNetworks(10, 16);
    RegistrationWaves::Settings waves;
    waves.networks = networks;
    waves.perWave = 4;
    waves.period = 280.0;
    return {
        "forged-pairs",
        "four forged registrations of players every 280 s, each from a fresh address of 16 "
        "/16s in turn, that never send another datagram",
        20.0,
        0,
        0.0,
        [=](MatchCrowd& crowd) { crowd.addAttacker(std::make_unique<RegistrationWaves>(waves)); },
        [](double seconds) {
            const int addresses = 4 * int(std::ceil(seconds / 280.0));
            return std::vector<int>{addresses, addresses, std::min(addresses, 16)};
        }};
}

// In brief, the sweep covers the quick intervals alone, those a newcomer is
// told while guesses do not win, beside forged pairs.
Forger sweep(bool bBrief = false) {
    const std::vector<uint32_t> networks = forgedNetworks(10, 120);
    const double period = 2.0;
    RegistrationWaves::Settings pairs;
    pairs.networks = forgedNetworks(140, 16);
    pairs.period = 280.0;
    return {"sweep",
            bBrief ? "four forged registrations of players at once, and a fresh forged address "
                     "every 2 s, of 120 /16s in turn, that registers to host at once, reports a "
                     "game of 1 of 4 after gaps of 4 to 9 s, then registers as a player and waits "
                     "with heartbeats, reading no reply"
                   : "a fresh forged address every 2 s, of 120 /16s in turn, registers to host at "
                     "once, reports a game of 1 of 4 after gaps of 4 to 9 s and of 23.5 to 28.5 "
                     "s, then registers as a player and waits with heartbeats, reading no reply",
            bBrief ? 60.0 : 180.0,
            0,
            0.0,
            [=](MatchCrowd& crowd) {
                crowd.addAttacker(std::make_unique<IntervalSweep>(networks, period, 0.0, bBrief));
                if (bBrief) crowd.addAttacker(std::make_unique<RegistrationWaves>(pairs));
            },
            [=](double seconds) {
                const int addresses = int(seconds / period);
                return std::vector<int>{addresses, addresses, std::min(addresses, 120)};
            }};
}

// Against the program each source is a socket opened for its one datagram.
// A server of fewer places than the default meets a flood of as many a
// second for each place.
Forger randomSources(bool bHostsAtOnce, double perSecond, int capacity = 0) {
    return {bHostsAtOnce ? "flood-at-once" : "flood-players",
            formatString("%g forged registrations a second of %s from random sources over all of "
                         "127/8%s",
                         perSecond, bHostsAtOnce ? "hosts at once" : "players",
                         capacity > 0 ? formatString(", at --capacity %d", capacity).c_str() : "")
                .str(),
            10.0,
            capacity,
            0.0,
            [=](MatchCrowd& crowd) {
                crowd.addAttacker(
                    std::make_unique<RandomSourceFlood>(perSecond, bHostsAtOnce, 96u, 0.0));
            },
            [=](double seconds) {
                return std::vector<int>{int(perSecond * seconds), 65536, 256};
            },
            true};
}

// More hosts at once than the places of a small server, each shown to it
// once, every 20 s from the first wave's time on; the honest players come
// 10 s after it.
Forger hostWaves(double firstWave = 30.0) {
    RegistrationWaves::Settings waves;
    waves.networks = forgedNetworks(1, 220);
    waves.perWave = 220;
    waves.period = 20.0;
    waves.start = firstWave;
    waves.bHostsAtOnce = true;
    return {
        "wave",
        formatString("220 forged registrations of hosts at once, one datagram each from a fresh "
                     "address of each of 220 /16s, every 20 s from %.0f s, at --capacity 200 "
                     "--forget 60",
                     firstWave)
            .str(),
        firstWave + 10.0,
        200,
        60.0,
        [=](MatchCrowd& crowd) { crowd.addAttacker(std::make_unique<RegistrationWaves>(waves)); },
        [=](double seconds) {
            const int addresses = 220 * int(std::ceil((seconds - firstWave) / 20.0));
            return std::vector<int>{addresses, addresses, 220};
        }};
}

// The flood at the defaults, or its share: as many registrations a second
// for each place of a server of the share of the default capacity.
std::vector<Forger> forgers(double floodShare) {
    const int capacity = floodShare < 1.0 ? int(DEFAULT_CAPACITY * floodShare) : 0;
    return {silentPairs(), sweep(), randomSources(false, 1000.0 * floodShare, capacity),
            randomSources(true, 1000.0 * floodShare, capacity), hostWaves()};
}

}  // namespace

uint32_t loopbackAddress(int a, int b, int c) {
    return 0x7F000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
}

std::vector<MatchAttackCase> matchAttackCases() {
    std::vector<MatchAttackCase> cases;
    // Each case with the honest players' games of four places, as it was
    // first measured, and of the game's default two.
    for (int places : {4, 2}) {
        // 128 addresses of one /24, 32 ports each, 100 datagrams a second:
        // they fill the 4096 places in 41 s; 64 players come at 45 s.
        cases.push_back(flood("1", places, 128, 32, 100.0, 0, 64, 45.0, 100.0, 60));
        cases.push_back(lanParty("2a", places, 64, 0.25, 120.0, 124));
        cases.push_back(campus("2b", places, 64, 0.25, 60.0, 62));
        cases.push_back(liars("3a", places, 128, true, 4, 64, 0.5, 120.0, 56));
        cases.push_back(liars("3b", places, 128, false, 4, 64, 0.5, 120.0, 56));
        cases.push_back(griefers("4a", places, 1, false, 5.0, 12, 10.0, 25.0, 140.0, 8));
        cases.push_back(griefers("4b", places, 3, false, 5.0, 12, 10.0, 25.0, 140.0, 8));
    }
    // 56 players a quarter of a second apart, each with three tries, beside
    // 128 silent liars of /16s of their own, or 32, or 64.
    cases.push_back(liarsThatSeemToHost("6", 2, 128, false, false, 56, 0.5, 120.0, 50));
    cases.push_back(liarsThatSeemToHost("6b", 2, 32, false, false, 56, 0.5, 120.0, 50));
    cases.push_back(liarsThatSeemToHost("6c", 2, 64, false, false, 56, 0.5, 120.0, 50));
    // 64 players beside 32 liars that count their guests, from two
    // addresses of one /16 or from 32 /16s.
    cases.push_back(liarsThatSeemToHost("7", 2, 32, true, true, 64, 0.5, 120.0, 60));
    cases.push_back(liarsThatSeemToHost("7b", 2, 32, true, false, 64, 0.5, 120.0, 60));
    // The liars of 7 read the replies: they keep their intervals as a
    // running game does.
    cases.push_back(liarsThatSeemToHost("7r", 2, 32, true, true, 64, 0.5, 120.0, 60, true));
    // Griefers over 16 /16s, 24 registrations in 125 s.
    cases.push_back(griefers("8", 4, 16, true, 5.0, 12, 10.0, 25.0, 140.0, 9));
    cases.push_back(griefers("8", 2, 16, true, 5.0, 12, 10.0, 25.0, 140.0, 9));
    // A server of 190 places held by 190 forged /16s.
    cases.push_back(forgedGames("9", 2, 190, 64, 0.5, 120.0, 60));
    return cases;
}

namespace {

// How long a case in brief plays: until its last honest player, coming at
// the time given, could be paired (pairedWithin), each failed try it is
// allowed taking its guest's tries, the second before it tries again and a
// new pairing.
double playedBy(double lastComes, double spacing, int failedTries) {
    const double failedTry =
        MatchRules::GUEST_BACK_AFTER + HonestPlayer::TRY_AGAIN_DELAY + pairedWithin(spacing);
    return lastComes + pairedWithin(spacing) + failedTries * failedTry;
}

}  // namespace

std::vector<MatchAttackCase> shortMatchAttackCases() {
    // The honest players of the liars' and the forged games' cases: 24 from
    // 5 s, a quarter of a second apart; of the griefers' cases, 10 from 5 s,
    // 4 s apart, each with one try.
    const double lastAmongLiars = 5.0 + 23 * 0.25;
    const double lastAmongGriefers = 5.0 + 9 * 4.0;
    return {
        // 8 addresses of 32 ports fill a server of 256 places in 2.6 s; 16
        // players come from 3 s.
        flood("1", 4, 8, 32, 100.0, 256, 16, 3.0, playedBy(3.0 + 15 * 0.25, 0.25, 0), 16),
        // 40 behind the one address, each 0.05 s before one of its own /16.
        lanParty("2a", 2, 40, 0.1, playedBy(39 * 0.1 + 0.05, 0.05, 0), 80),
        campus("2b", 2, 48, 0.1, playedBy(47 * 0.1, 0.1, 0), 48),
        // A player whose game did not begin at a liar tries again.
        liars("3a", 4, 32, true, 2, 24, 0.25, playedBy(lastAmongLiars, 0.25, 1), 22),
        griefers("4a", 4, 1, false, 3.0, 10, 4.0, 16.0, playedBy(lastAmongGriefers, 4.0, 0), 5),
        liarsThatSeemToHost("6", 2, 48, false, false, 24, 0.25, playedBy(lastAmongLiars, 0.25, 1),
                            22),
        liarsThatSeemToHost("7", 2, 16, true, true, 24, 0.25, playedBy(lastAmongLiars, 0.25, 1),
                            22),
        liarsThatSeemToHost("7r", 2, 16, true, true, 24, 0.25, playedBy(lastAmongLiars, 0.25, 1),
                            22, true),
        griefers("8", 2, 12, true, 3.0, 10, 4.0, 16.0, playedBy(lastAmongGriefers, 4.0, 0), 5),
        forgedGames("9", 2, 64, 24, 0.25, playedBy(lastAmongLiars, 0.25, 0), 20),
    };
}

std::string attackCost(const MatchAttackCase& attack, const MatchCrowd& crowd) {
    if (attack.addresses == 0) return "none";
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d addresses, %d /24s, %d /16s, %.1f datagrams/s (%.2f KiB/s)", attack.addresses,
                  attack.networks24, attack.networks16,
                  double(crowd.attackerDatagrams()) / attack.seconds,
                  double(crowd.attackerBytes()) / attack.seconds / 1024.0);
    return text;
}

namespace {

// Players of /16s of their own from the line, four places, over links of a
// 1 s round trip and 1 % loss, each showing that it reads at its second
// heartbeat, beside forged pairs that never do.
MatchAttackCase slowPlayersBesideSilentPairs(int players, double spacing, double pairing) {
    const Forger forger = silentPairs();
    const InternetLink::Conditions link = InternetLink::Conditions::of(1.0, 0.01);
    return besideHonestPlayers(
        forger, forger.label,
        formatString("%d players of /16s of their own, 4 places, %.0f s apart, over links of %s",
                     players, spacing, linkText(link).c_str())
            .str(),
        forger.lead + players * spacing + pairing,
        [=](MatchCrowd& crowd) {
            addPlayersOfTheirOwnNetworks(crowd, players, forger.lead, spacing, 4,
                                         FIRST_HONEST_NETWORK, link);
        },
        players, nullptr);
}

MatchAttackCase playersBesideTheSweep(bool bBrief, int players, double spacing, double pairing) {
    const Forger forger = sweep(bBrief);
    return besideHonestPlayers(
        forger, forger.label,
        formatString("%d players of /16s of their own, 2 places, %.0f s apart, from %.0f s",
                     players, spacing, forger.lead)
            .str(),
        forger.lead + players * spacing + pairing,
        [=](MatchCrowd& crowd) {
            addPlayersOfTheirOwnNetworks(crowd, players, forger.lead, spacing, 2);
        },
        players, nullptr);
}

// Every third player of one /16 (127.7), the others of /16s of their own.
MatchAttackCase playersBesideTheFlood(bool bHostsAtOnce, double perSecond, int capacity,
                                      int players, double spacing, double pairing) {
    const Forger forger = randomSources(bHostsAtOnce, perSecond, capacity);
    const int ofOneSixteen = (players + 2) / 3;
    return besideHonestPlayers(
        forger, forger.label,
        formatString("%d players, 2 places, %.0f s apart, %d of one /16 and %d of /16s of their "
                     "own",
                     players, spacing, ofOneSixteen, players - ofOneSixteen)
            .str(),
        forger.lead + players * spacing + pairing,
        [=](MatchCrowd& crowd) {
            for (int n = 0; n < players; ++n) {
                const uint32_t ip =
                    n % 3 == 0 ? loopbackAddress(7, 1 + n / 3, 1)
                               : loopbackAddress(FIRST_HONEST_NETWORK + n - n / 3 - 1, 1, 1);
                crowd.addPlayer(ip, playerFrom(forger.lead + spacing * n, 2));
            }
        },
        int(std::ceil(players * FLOOD_SHARE_THAT_PLAYS)), nullptr);
}

// Games of two places that lose a player, beside the waves, and a host at once
// of four places with room that must not lose its place: a guest comes 18 s
// after it, and two more after the refills. They come once the first wave
// has had its places, so that theirs are asked for while the forgers hold
// them.
MatchAttackCase gamesBesideTheWaves(int games, double fullFor, double pairing, double firstWave) {
    const Forger forger = hostWaves(firstWave);
    const HonestPattern refills = refilledGames(2, games, fullFor, pairing);
    const uint32_t keptHost = loopbackAddress(204, 1, 1);
    const double start = forger.lead;
    const double lateComers = start + refills.lastComes + 7.0;
    return besideHonestPlayers(
        forger, forger.label,
        formatString("from %.0f s, ", start).str() + refills.pattern +
            formatString("; a host at once, 4 places, from %.0f s, with a guest 18 s later and "
                         "newcomers at %.0f, %.0f and %.0f s (one more than its places, so that "
                         "the last has a partner whichever games the others fill)",
                         start + 2.0, lateComers, lateComers + 10.0, lateComers + 20.0)
                .str(),
        start + refills.seconds + 20.0,
        [=](MatchCrowd& crowd) {
            refills.populate(crowd, {}, start);
            crowd.addPlayer(keptHost, playerFrom(start + 2.0, 4, true));
            // After the refills' guests and newcomers.
            const int first = 3 * games;
            crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + first, 1, 1),
                            playerFrom(start + 20.0, 4));
            for (int n = 1; n <= 3; ++n) {
                crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + first + n, 1, 1),
                                playerFrom(lateComers + 10.0 * (n - 1), 4));
            }
        },
        3 * games + 4,
        [=](const MatchCrowd& crowd) {
            std::string wrong = refills.check(crowd);
            for (const HonestPlayer* player : crowd.players()) {
                if (player->ip() == keptHost && player->guestsHosted() < 3) {
                    wrong += formatString("the host at once of four places took %d guests, not 3",
                                          player->guestsHosted())
                                 .str();
                }
            }
            return wrong;
        });
}

}  // namespace

std::vector<MatchAttackCase> forgerCases() {
    return {
        slowPlayersBesideSilentPairs(26, 8.0, 60.0),
        playersBesideTheSweep(false, 48, 5.0, 120.0),
        playersBesideTheFlood(false, 1000.0, 0, 48, 2.0, 60.0),
        playersBesideTheFlood(true, 1000.0, 0, 48, 2.0, 60.0),
        gamesBesideTheWaves(4, 120.0, 60.0, 30.0),
    };
}

std::vector<MatchAttackCase> briefForgerCases() {
    return {
        slowPlayersBesideSilentPairs(10, 8.0, 40.0),
        // Its guesses win matches: the last player is told a normal interval,
        // and has as long as the longest to show that it reads.
        playersBesideTheSweep(true, 16, 2.0, 60.0),
        // The pressure of 1,000 a second on the default places, on a
        // sixteenth of them; the last player has as long as the full case
        // gives to be paired, longer than the longest interval it may be
        // told: a player whose place went to the flood comes back with its
        // next heartbeat.
        playersBesideTheFlood(false, 62.5, 256, 12, 2.0, 60.0),
        // A game full for a little longer than the forget time.
        gamesBesideTheWaves(1, 62.0, 30.0, 0.0),
    };
}

std::vector<MatchAttackCase> forgersOnSlowLinksCases(double floodShare) {
    const InternetLink::Conditions slow = InternetLink::Conditions::of(2.0, 0.05);
    std::vector<MatchAttackCase> cases;
    for (const Forger& forger : forgers(floodShare)) {
        for (int places : {2, 4}) {
            for (const HonestPattern& pattern : honestPatterns(places)) {
                const double start = forger.lead;
                // Two players on such links are 4 s apart, against the 5 s
                // in which a guest tries its host: a match may fail on the
                // link however often, and the server's share is that every
                // player is paired with another; under a flood at the rate
                // the memory of lost places spans, that most play.
                cases.push_back(besideHonestPlayers(
                    forger, "slow-" + forger.label + "-" + pattern.label,
                    pattern.pattern + ", over links of " + linkText(slow), start + pattern.seconds,
                    [=](MatchCrowd& crowd) { pattern.populate(crowd, slow, start); }, 0,
                    forger.bFloods ? mostPlay(FLOOD_SHARE_THAT_PLAYS) : everyoneIsPaired));
            }
        }
    }
    return cases;
}
