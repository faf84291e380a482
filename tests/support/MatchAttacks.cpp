#include "support/MatchAttacks.h"

#include <cstdio>
#include <memory>

namespace {

// Honest players from networks of their own: the /16s 127.160 and on.
constexpr int FIRST_HONEST_NETWORK = 160;
constexpr double HEARTBEAT_INTERVAL = 30.0;

HonestPlayer::Settings playerFrom(double start, int places, bool bHostsAtOnce = false) {
    HonestPlayer::Settings settings;
    settings.start = start;
    settings.maxPlayers = places;
    settings.bHostsAtOnce = bHostsAtOnce;
    return settings;
}

// count players, each from a /16 of its own, one every spacing seconds.
void addPlayersOfTheirOwnNetworks(MatchCrowd& crowd, int count, double first, double spacing,
                                  int places, int firstNetwork = FIRST_HONEST_NETWORK) {
    for (int n = 0; n < count; ++n) {
        crowd.addPlayer(loopbackAddress(firstNetwork + n, 1, 1),
                        playerFrom(first + n * spacing, places));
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
            mustPlay};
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
            mustPlay};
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
            mustPlay};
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
            mustPlay};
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
            mustPlay};
}

// Liar hosts that register to host at once and report one player of four
// again every interval, each from a /16 of its own, and never let a guest
// in; or that report each guest they are sent as come and then one player
// gone, from two addresses of one /16 or from /16s of their own. Players of
// networks of their own come, spacing apart.
MatchAttackCase liarsThatSeemToHost(const std::string& label, int places, int count,
                                    bool bCountsItsGuests, bool bOneSixteen, int honest,
                                    double spacing, double seconds, int mustPlay) {
    return {labelled(label, places),
            bCountsItsGuests
                ? (bOneSixteen ? "liar hosts that report each guest come, then one gone, "
                                 "from two addresses of one /16"
                               : "liar hosts that report each guest come, then one gone, "
                                 "each of a /16 of its own")
                : "silent liar hosts that register again every interval, each of "
                  "a /16 of its own",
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
                    const uint32_t ip = bOneSixteen ? loopbackAddress(4, 1, 1 + n % 2)
                                                    : loopbackAddress(4 + n, 1, 1);
                    crowd.addAttacker(std::make_unique<LiarHost>(ip, liar));
                }
                addPlayersOfTheirOwnNetworks(crowd, honest, 5.0, spacing, places);
            },
            mustPlay};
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
            mustPlay};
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
    // Griefers over 16 /16s, 24 registrations in 125 s.
    cases.push_back(griefers("8", 4, 16, true, 5.0, 12, 10.0, 25.0, 140.0, 9));
    cases.push_back(griefers("8", 2, 16, true, 5.0, 12, 10.0, 25.0, 140.0, 9));
    // A server of 190 places held by 190 forged /16s.
    cases.push_back(forgedGames("9", 2, 190, 64, 0.5, 60.0, 60));
    return cases;
}

std::vector<MatchAttackCase> shortMatchAttackCases() {
    return {
        // 8 addresses of 32 ports fill a server of 256 places in 2.6 s.
        flood("1", 4, 8, 32, 100.0, 256, 16, 3.0, 12.0, 16),
        lanParty("2a", 2, 40, 0.1, 10.0, 80),
        campus("2b", 2, 48, 0.1, 10.0, 48),
        // A player whose game did not begin at a liar tries again 9 s later.
        liars("3a", 4, 32, true, 2, 24, 0.25, 30.0, 22),
        griefers("4a", 4, 1, false, 3.0, 10, 4.0, 16.0, 50.0, 5),
        liarsThatSeemToHost("6", 2, 48, false, false, 24, 0.25, 30.0, 22),
        liarsThatSeemToHost("7", 2, 16, true, true, 24, 0.25, 30.0, 22),
        griefers("8", 2, 12, true, 3.0, 10, 4.0, 16.0, 50.0, 5),
        forgedGames("9", 2, 64, 24, 0.25, 15.0, 20),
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
