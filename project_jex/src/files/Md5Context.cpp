/*
 * Computes an MD5 digest from input that arrives in pieces of any size. update counts the bits,
 * hands full 64-byte blocks to transform and keeps the remainder in _buffer for the next call.
 * final pads through the same update, so the closing blocks take the ordinary path. The fill of
 * _buffer is not stored but derived from _bitCount, so the two must change together.
 */
#include "files/Md5Context.h"

#include <cstring>

#include "core/ByteOrder.h"

namespace {

// The per-step shift amounts of the four rounds.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The sine table: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t rotateLeft(uint32_t x, int n) {
    // n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; kShifts holds
    // 4 to 23.
    return (x << n) | (x >> (32 - n));
}

}  // namespace

Md5Context::Md5Context() : _state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5Context::update(const void* data, int32_t length) {
    if (length <= 0) return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    // The bytes waiting in _buffer, taken before the count grows: after 70 bytes the count is 560
    // bits, 560 >> 3 is 70, and 70 & 63 gives 6.
    uint32_t used = (_bitCount[0] >> 3) & 63;
    const uint32_t addedBits = uint32_t(length) << 3;
    _bitCount[0] += addedBits;
    // A sum smaller than what was added means that the low word wrapped, so one is carried. The
    // shift by 29 below adds the three top bits that << 3 pushed out of addedBits.
    if (_bitCount[0] < addedBits) ++_bitCount[1];
    _bitCount[1] += uint32_t(length) >> 29;

    uint32_t remaining = uint32_t(length);
    if (used > 0) {
        const uint32_t take = remaining < 64 - used ? remaining : 64 - used;
        memcpy(_buffer + used, input, take);
        input += take;
        remaining -= take;
        used += take;
        // Without this return a partly filled buffer would be transformed as if it were a block.
        if (used < 64) return;
        transform(_buffer);
    }
    for (; remaining >= 64; remaining -= 64, input += 64) transform(input);
    memcpy(_buffer, input, remaining);
}

void Md5Context::final(uint8_t out[16]) {
    uint8_t lengthBytes[8];
    // The length is saved before the padding, because the update calls below raise _bitCount as
    // well.
    writeLittle32(lengthBytes, _bitCount[0]);
    writeLittle32(lengthBytes + 4, _bitCount[1]);
    // One 0x80 byte, then zeros up to 56 bytes into a block.
    static const uint8_t kPadding[64] = {0x80};
    const uint32_t used = (_bitCount[0] >> 3) & 63;
    // At least one byte is added: 3 bytes used take 53, while 60 used take 60, running on to byte
    // 56 of the next block. The 8 length bytes then complete that block.
    update(kPadding, int32_t(used < 56 ? 56 - used : 120 - used));
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) writeLittle32(out + 4 * i, _state[i]);
}

void Md5Context::transform(const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = readLittle32(block + 4 * i);
    uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t mixed;
        int index;
        switch (round) {
            case 0:
                mixed = (b & c) | (~b & d);
                index = step;
                break;
            case 1:
                mixed = (d & b) | (~d & c);
                // The words are visited in a different order each round; this one starts 1, 6, 11,
                // 0.
                index = (5 * step + 1) % 16;
                break;
            case 2:
                mixed = b ^ c ^ d;
                index = (3 * step + 5) % 16;
                break;
            default:
                mixed = c ^ (b | ~d);
                index = (7 * step) % 16;
                break;
        }
        const uint32_t next =
            b + rotateLeft(a + mixed + kSines[step] + words[index], kShifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
}
