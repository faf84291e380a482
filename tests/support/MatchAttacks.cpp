#include "support/MatchAttacks.h"

#include <cstdio>
#include <memory>

namespace {

// Honest players from networks of their own: the /16s 127.160 and on.
constexpr int FIRST_HONEST_NETWORK = 160;
constexpr double HEARTBEAT_INTERVAL = 30.0;

HonestPlayer::Settings playerFrom(double start, bool bHostsAtOnce = false) {
    HonestPlayer::Settings settings;
    settings.start = start;
    settings.bHostsAtOnce = bHostsAtOnce;
    return settings;
}

// count players, each from a /16 of its own, one every spacing seconds.
void addPlayersOfTheirOwnNetworks(MatchCrowd& crowd, int count, double first, double spacing,
                                  int firstNetwork = FIRST_HONEST_NETWORK) {
    for (int n = 0; n < count; ++n) {
        crowd.addPlayer(loopbackAddress(firstNetwork + n, 1, 1), playerFrom(first + n * spacing));
    }
}

// Addresses of one /24 (127.1.1.c) register to host at once, many ports
// each, and repeat it at a steady rate in all; once they have the places,
// players of networks of their own come, a quarter of a second apart.
MatchAttackCase flood(const std::string& label, int addresses, int ports, double rate, int capacity,
                      int honest, double honestFrom, double seconds, int mustPlay) {
    return {label,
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
                addPlayersOfTheirOwnNetworks(crowd, honest, honestFrom, 0.25);
            },
            mustPlay};
}

// Players behind one address, spacing apart, beside as many players of
// networks of their own.
MatchAttackCase lanParty(const std::string& label, int players, double spacing, double seconds,
                         int mustPlay) {
    return {label,
            "a LAN party behind one address (no attacker)",
            seconds,
            0,
            0,
            0,
            0,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(loopbackAddress(2, 1, 1), playerFrom(n * spacing));
                    crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + n, 1, 1),
                                    playerFrom(n * spacing + spacing / 2));
                }
            },
            mustPlay};
}

// Players of the addresses of one /24, as a campus or a carrier's pool,
// spacing apart.
MatchAttackCase campus(const std::string& label, int players, double spacing, double seconds,
                       int mustPlay) {
    return {label,
            "players of one /24 (no attacker)",
            seconds,
            0,
            0,
            0,
            0,
            [=](MatchCrowd& crowd) {
                for (int n = 0; n < players; ++n) {
                    crowd.addPlayer(loopbackAddress(3, 1, 1 + n), playerFrom(n * spacing));
                }
            },
            mustPlay};
}

// Hosts over /24s (eight a /24, on two addresses) of one /16, or of as many
// /16s, register to host at once, report one player of four, and never let
// a guest in; beside honest running hosts, players come, spacing apart.
MatchAttackCase liars(const std::string& label, int count, bool bOneSixteen, int honestHosts,
                      int honest, double spacing, double seconds, int mustPlay) {
    const int networks = (count + 7) / 8;
    return {label,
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
                    crowd.addAttacker(std::make_unique<LiarHost>(
                        loopbackAddress(a, b, 1 + (n % 8) / 4), n * 0.01, HEARTBEAT_INTERVAL));
                }
                for (int n = 0; n < honestHosts; ++n) {
                    crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 64 + n, 1, 1),
                                    playerFrom(0.5 * n, true));
                }
                addPlayersOfTheirOwnNetworks(crowd, honest, 5.0, spacing);
            },
            mustPlay};
}

// A registration every period from a fresh address, in turn of the /24s
// of one /16 given, that never comes; beside one honest running host,
// players of one /24 come, spacing apart, each tries once and plays a
// while.
MatchAttackCase griefers(const std::string& label, int networks, double period, int honest,
                         double spacing, double playSeconds, double seconds, int mustPlay) {
    char attack[80];
    std::snprintf(attack, sizeof attack, "a no-show every %.0f s from %d /24%s", period, networks,
                  networks == 1 ? "" : "s");
    return {label,
            attack,
            seconds,
            0,
            int(seconds / period),
            networks,
            1,
            [=](MatchCrowd& crowd) {
                std::vector<uint32_t> from;
                for (int n = 0; n < networks; ++n) from.push_back(loopbackAddress(5, n, 0));
                crowd.addAttacker(std::make_unique<Griefer>(from, period, 2.0));
                crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 100, 1, 1),
                                playerFrom(0.0, true));
                for (int n = 0; n < honest; ++n) {
                    HonestPlayer::Settings player = playerFrom(5.0 + spacing * n);
                    player.playSeconds = playSeconds;
                    player.tries = 1;
                    crowd.addPlayer(loopbackAddress(6, 1, 1 + n), player);
                }
            },
            mustPlay};
}

}  // namespace

uint32_t loopbackAddress(int a, int b, int c) {
    return 0x7F000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
}

std::vector<MatchAttackCase> matchAttackCases() {
    return {
        // 128 addresses of one /24, 32 ports each, 100 datagrams a second:
        // they fill the 4096 places in 41 s; 64 players come at 45 s.
        flood("1", 128, 32, 100.0, 0, 64, 45.0, 100.0, 60),
        lanParty("2a", 64, 0.25, 120.0, 124),
        campus("2b", 64, 0.25, 60.0, 62),
        liars("3a", 128, true, 4, 64, 0.5, 120.0, 56),
        liars("3b", 128, false, 4, 64, 0.5, 120.0, 56),
        griefers("4a", 1, 5.0, 12, 10.0, 25.0, 140.0, 8),
        griefers("4b", 3, 5.0, 12, 10.0, 25.0, 140.0, 8),
    };
}

std::vector<MatchAttackCase> shortMatchAttackCases() {
    return {
        // 8 addresses of 32 ports fill a server of 256 places in 2.6 s.
        flood("1", 8, 32, 100.0, 256, 16, 3.0, 10.0, 16),
        lanParty("2a", 40, 0.1, 10.0, 80),
        campus("2b", 48, 0.1, 10.0, 48),
        liars("3a", 32, true, 2, 24, 0.25, 20.0, 20),
        griefers("4a", 1, 3.0, 10, 4.0, 8.0, 50.0, 5),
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
