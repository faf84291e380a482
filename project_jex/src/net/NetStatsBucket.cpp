/*
 * Resets, sums and reads the traffic counters through one table of member pointers, so a counter
 * left out of kCounters would be neither cleared nor accumulated.
 */
#include "net/NetStatsBucket.h"

namespace {

// The ten counters in the order of NetStatsBucket::Counter.
constexpr int32_t NetStatsBucket::*kCounters[] = {
    &NetStatsBucket::packetsOut,     &NetStatsBucket::packetsIn,  &NetStatsBucket::bytesOut,
    &NetStatsBucket::bytesIn,        &NetStatsBucket::payloadOut, &NetStatsBucket::payloadIn,
    &NetStatsBucket::resendRequests, &NetStatsBucket::resends,    &NetStatsBucket::packetsLost,
    &NetStatsBucket::outOfOrder};

}  // namespace

NetStatsBucket::NetStatsBucket(double startTime) : startTime(startTime), endTime(startTime + 1.0) {}

void NetStatsBucket::reset() {
    for (auto counter : kCounters) this->*counter = 0;
    for (int32_t& count : commandCounts) count = 0;
}

void NetStatsBucket::accumulate(const NetStatsBucket& other) {
    for (auto counter : kCounters) this->*counter += other.*counter;
    for (int i = 0; i < COMMAND_COUNTS; ++i) commandCounts[i] += other.commandCounts[i];
}

int32_t NetStatsBucket::getCounter(Counter counter) const {
    // The enum value indexes the table directly, so both must keep the same order: PACKETS_LOST is
    // 8 and selects packetsLost.
    return this->*kCounters[counter];
}
