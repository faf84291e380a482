#pragma once

#include <cstdint>

// The MD5 message digest of RFC 1321, fed in pieces: update with the bytes,
// then final for the 16 digest bytes. Every digest of the program is made here.
class Md5Context {
public:
    Md5Context();

    // A length of 0 or less adds nothing.
    void update(const void* data, int32_t length);
    // Pads, appends the bit length and writes the four state words, low byte
    // first. The context is spent afterwards.
    void final(uint8_t out[16]);

private:
    void transform(const uint8_t block[64]);

    // The message length in bits, low word first.
    uint32_t _bitCount[2] = {0, 0};
    uint32_t _state[4];
    uint8_t _buffer[64] = {};
};
