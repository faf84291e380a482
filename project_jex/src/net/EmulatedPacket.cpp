/*
 * Copies the given bytes into a buffer it owns; a zero or negative length copies nothing but is
 * stored unchanged.
 */
#include "net/EmulatedPacket.h"

#include <cstring>

EmulatedPacket::EmulatedPacket(const NetAddress& from, const NetAddress& to, const uint8_t* bytes,
                               int32_t length)
    : from(from), to(to), data(new uint8_t[length > 0 ? length : 0]), length(length) {
    if (length > 0) std::memcpy(data.get(), bytes, length);
}
