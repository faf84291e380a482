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

}  // namespace

uint32_t loopbackAddress(int a, int b, int c) {
    return 0x7F000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
}

std::vector<MatchAttackCase> matchAttackCases() {
    std::vector<MatchAttackCase> cases;
    // 128 addresses of one /24, 32 ports each, register to host at once and
    // repeat it, 100 datagrams a second in all: once they have the places,
    // 64 players of 64 networks come.
    cases.push_back({"1", "registrations that host at once fill the places", 100.0, 128, 1, 1,
                     [](MatchCrowd& crowd) {
                         std::vector<uint32_t> ips;
                         for (int c = 1; c <= 128; ++c) ips.push_back(loopbackAddress(1, 1, c));
                         crowd.addAttacker(
                             std::make_unique<RegistrationFlood>(ips, 32, 100.0, true));
                         addPlayersOfTheirOwnNetworks(crowd, 64, 45.0, 0.25);
                     },
                     60});
    // 64 players behind one address, 0.25 s apart, beside 64 players of 64
    // networks.
    cases.push_back({"2a", "a LAN party behind one address (no attacker)", 120.0, 0, 0, 0,
                     [](MatchCrowd& crowd) {
                         for (int n = 0; n < 64; ++n) {
                             crowd.addPlayer(loopbackAddress(2, 1, 1), playerFrom(n * 0.25));
                             crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + n, 1, 1),
                                             playerFrom(n * 0.25 + 0.125));
                         }
                     },
                     124});
    // 64 players of 64 addresses of one /24, as a campus or a carrier's
    // pool, 0.25 s apart.
    cases.push_back({"2b", "64 players of one /24 (no attacker)", 60.0, 0, 0, 0,
                     [](MatchCrowd& crowd) {
                         for (int n = 0; n < 64; ++n) {
                             crowd.addPlayer(loopbackAddress(3, 1, 1 + n), playerFrom(n * 0.25));
                         }
                     },
                     62});
    // 128 hosts over 16 /24s of one /16 (8 a /24 on 2 addresses) register to
    // host at once, report one player of four, and never let a guest in;
    // beside 4 honest running hosts, 64 players come, 0.5 s apart.
    const auto liars = [](int sixteens) {
        return [sixteens](MatchCrowd& crowd) {
            for (int n = 0; n < 128; ++n) {
                const int network = n / 8;
                const int a = sixteens == 1 ? 4 : 4 + network;
                const int b = sixteens == 1 ? network : 1;
                crowd.addAttacker(std::make_unique<LiarHost>(loopbackAddress(a, b, 1 + (n % 8) / 4),
                                                             n * 0.01, HEARTBEAT_INTERVAL));
            }
            for (int n = 0; n < 4; ++n) {
                crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 64 + n, 1, 1),
                                playerFrom(0.5 * n, true));
            }
            addPlayersOfTheirOwnNetworks(crowd, 64, 5.0, 0.5);
        };
    };
    cases.push_back({"3a", "liar hosts over 16 /24s of one /16", 120.0, 32, 16, 1, liars(1), 56});
    cases.push_back({"3b", "liar hosts over 16 /16s", 120.0, 32, 16, 16, liars(16), 56});
    // A registration every 5 s from a fresh address, in turn of one or of
    // three /24s, that never comes; beside one honest running host, 12
    // players of one /24 come, 10 s apart, each tries once and plays 25 s.
    const auto griefers = [](int networks) {
        return [networks](MatchCrowd& crowd) {
            std::vector<uint32_t> from;
            for (int n = 0; n < networks; ++n) from.push_back(loopbackAddress(5, n, 0));
            crowd.addAttacker(std::make_unique<Griefer>(from, 5.0, 2.0));
            crowd.addPlayer(loopbackAddress(FIRST_HONEST_NETWORK + 100, 1, 1),
                            playerFrom(0.0, true));
            for (int n = 0; n < 12; ++n) {
                HonestPlayer::Settings player = playerFrom(5.0 + 10.0 * n);
                player.playSeconds = 25.0;
                player.tries = 1;
                crowd.addPlayer(loopbackAddress(6, 1, 1 + n), player);
            }
        };
    };
    cases.push_back({"4a", "a no-show every 5 s from one /24", 140.0, 28, 1, 1, griefers(1), 8});
    cases.push_back(
        {"4b", "a no-show every 5 s from three /24s", 140.0, 28, 3, 1, griefers(3), 8});
    return cases;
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
