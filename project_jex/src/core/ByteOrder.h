#pragma once

#include <cstdint>

// Little-endian integers in stored and transmitted records, whatever the
// machine's own byte order.

inline uint32_t readLittle32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The low `bytes` bytes of value, lowest first.
inline void writeLittle(uint8_t* p, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(value >> (8 * i));
}

inline void writeLittle32(uint8_t* p, uint32_t value) {
    writeLittle(p, value, 4);
}
