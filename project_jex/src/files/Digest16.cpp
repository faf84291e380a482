/*
 * Computes MD5 digests of a block of data, optionally with a key hashed ahead of it, and compares
 * or prints the 16 bytes.
 */
#include "files/Digest16.h"

#include <cstring>

#include "core/ByteOrder.h"
#include "files/Md5Context.h"

void Digest16::clear() {
    memset(bytes, 0, sizeof bytes);
}

bool Digest16::equals(const Digest16& a, const Digest16& b) {
    return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

UString Digest16::toHex() const {
    static const char kDigits[] = "0123456789abcdef";
    UString hex;
    for (uint8_t byte : bytes) {
        // High half first: 0xA7 gives "a7".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

void computeKeyedDigest(Digest16& out, int32_t key, const void* data, int32_t length) {
    uint8_t keyBytes[4];
    // A fixed byte order gives the same digest on every machine; key 0x01020304 is hashed as 04 03
    // 02 01.
    writeLittle32(keyBytes, uint32_t(key));
    Md5Context context;
    context.update(keyBytes, 4);
    context.update(data, length);
    context.final(out.bytes);
}

void computeDigest(Digest16& out, const void* data, int32_t length) {
    Md5Context context;
    context.update(data, length);
    context.final(out.bytes);
}
