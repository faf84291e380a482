/*
 * Sends the registrations that have come due since the last tick, so the rate holds however
 * unevenly ticks arrive.
 */
#include "support/RandomSourceFlood.h"

RandomSourceFlood::RandomSourceFlood(double perSecond, bool bHostsAtOnce, uint32_t seed,
                                     double start)
    : _perSecond(perSecond), _bHostsAtOnce(bHostsAtOnce), _random(seed), _sentUntil(start) {}

void RandomSourceFlood::tick(MatchCrowd& crowd, double now) {
    const MasterServerMessage::Heartbeat registration =
        MatchCrowd::heartbeat(true, false, _bHostsAtOnce, 0, 4);
    for (; _sentUntil <= now; _sentUntil += 1.0 / _perSecond) {
        // 127.a.b.c, c of 1 to 254.
        const uint32_t drawn = _random();
        const uint32_t ip = 0x7F000000u | (drawn & 0xFFFF00u) | (1 + (drawn >> 24) % 254);
        crowd.sendForged(ip, registration);
    }
}
