#pragma once

#include <vector>

#include "core/Packet.h"

// A packet's bytes as numbers, which a failed comparison prints readably.
using PacketBytes = std::vector<int>;

inline PacketBytes bytesOf(const Packet& packet) {
    return PacketBytes(packet.data(), packet.data() + packet.getLength());
}
