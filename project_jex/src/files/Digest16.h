#pragma once

#include <cstdint>

#include "core/UString.h"

// A 16-byte MD5 digest in the order MD5 produces it. A new one is all zero.
class Digest16 {
public:
    Digest16() { clear(); }

    void clear();
    static bool equals(const Digest16& a, const Digest16& b);
    // 32 lowercase hexadecimal digits, byte 0 first.
    UString toHex() const;

    uint8_t bytes[16];
};

// MD5 of the key's four bytes (little-endian) followed by length bytes of data.
void computeKeyedDigest(Digest16& out, int32_t key, const void* data, int32_t length);
// MD5 of the data alone.
void computeDigest(Digest16& out, const void* data, int32_t length);
