/*
 * Carries the number through a packet; set range-limits what is read.
 */
#include "core/GuardedPeerInt.h"

#include "core/Packet.h"

void GuardedPeerInt::serialize(Packet& packet) {
    int32_t value = get();
    packet.doInt(value);
    if (packet.isReading()) set(value);
}
