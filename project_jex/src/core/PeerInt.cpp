/*
 * Reads through a plain int32_t, so that the assignment holds a peer's value within LIMIT.
 */
#include "core/PeerInt.h"

#include "core/Packet.h"

void PeerInt::serialize(Packet& packet) {
    int32_t value = _value;
    packet.doInt(value);
    if (packet.isReading()) *this = value;
}
