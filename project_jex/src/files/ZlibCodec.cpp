/*
 * Wraps zlib's one-call functions for whole buffers and checks the lengths they report.
 */
#include "files/ZlibCodec.h"

#include <zlib.h>

namespace {
// The best ratio deflate reaches, plus room for a stream's fixed overhead.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kStreamOverhead = 64;
}  // namespace

bool compressBytes(const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
    uLongf packedLength = compressBound(length);
    out.resize(packedLength);
    if (compress(out.data(), &packedLength, data, length) != Z_OK) {
        out.clear();
        return false;
    }
    // compressBound gave the worst case; compress has since set the real length.
    out.resize(packedLength);
    return true;
}

bool uncompressExactly(const uint8_t* source, size_t sourceLength, uint8_t* dest,
                       size_t destLength) {
    uLongf inflatedLength = destLength;
    // A stream that ends early still returns Z_OK, so the length is compared too.
    return uncompress(dest, &inflatedLength, source, sourceLength) == Z_OK &&
           inflatedLength == destLength;
}

bool canInflateTo(int64_t storedLength, int64_t inflatedLength) {
    // For 36 stored bytes the limit is (36 + 64) * 1032 = 103200.
    return inflatedLength <= (storedLength + kStreamOverhead) * kMaxInflateRatio;
}
