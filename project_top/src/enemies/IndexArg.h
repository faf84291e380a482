#pragma once

#include <cstdint>

#include "core/Packet.h"

// A call argument that indexes a table of Count entries: sent as a signed
// variable-length integer; a value from a peer outside 0..Count - 1 fails
// the packet and reads as 0, so it never reaches the table.
template <int Count>
struct IndexArg {
    using Type = int32_t;
    static void serialize(Packet& packet, Type& index) {
        packet.doInt(index);
        if (packet.isReading() && (index < 0 || index >= Count)) {
            index = 0;
            packet.setReadError();
        }
    }
};
