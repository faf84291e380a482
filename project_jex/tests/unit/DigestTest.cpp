/*
 * Checks the MD5 code against known digests, then uses the one-call computeDigest as the measure
 * for the other ways in: a context fed piece by piece, and a digest that starts with a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "files/Digest16.h"
#include "files/Md5Context.h"

namespace {

// The digest is written as toHex gives it, in 32 lowercase hex digits.
struct Md5Case {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321.
const Md5Case kRfc1321Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(DigestTest, Rfc1321TestSuite) {
    for (const Md5Case& c : kRfc1321Cases) {
        Digest16 digest;
        computeDigest(digest, c.input, int32_t(strlen(c.input)));
        EXPECT_EQ(digest.toHex(), c.digest) << '"' << c.input << '"';
    }
}

TEST(DigestTest, PiecewiseUpdatesMatchOneUpdate) {
    std::string message;
    // The cast keeps the low eight bits, so the message holds many byte values, the first of them
    // zero; the digest has to go by the length and not stop at a zero.
    for (int i = 0; i < 300; ++i) message += char(i * 7);
    Digest16 whole;
    computeDigest(whole, message.data(), int32_t(message.size()));
    // Piece sizes that cross the 64-byte block boundary in every way.
    for (int piece : {1, 3, 55, 56, 63, 64, 65, 129}) {
        Md5Context context;
        // The last piece is cut to what remains: pieces of 129 take 129, 129 and 42 of the 300
        // bytes.
        for (size_t at = 0; at < message.size(); at += size_t(piece))
            context.update(message.data() + at,
                           int32_t(std::min(size_t(piece), message.size() - at)));
        // A length of zero or less must add nothing, even with a valid pointer and after a partly
        // filled block.
        context.update(message.data(), 0);
        context.update(message.data(), -5);
        Digest16 pieces;
        context.final(pieces.bytes);
        EXPECT_TRUE(Digest16::equals(pieces, whole)) << piece;
    }
}

TEST(DigestTest, KeyedDigestIsTheKeyBytesLittleEndianFirst) {
    // These are the bytes of 0xF4030201 from the lowest up. The top byte makes the key negative as
    // an int32_t, which must not alter the bytes digested.
    const char keyBytes[] = {0x01, 0x02, 0x03, char(0xF4)};
    const std::string data = "record";
    Digest16 expected;
    computeDigest(expected, (std::string(keyBytes, 4) + data).data(), 4 + int32_t(data.size()));
    Digest16 keyed;
    computeKeyedDigest(keyed, int32_t(0xF4030201u), data.data(), int32_t(data.size()));
    EXPECT_TRUE(Digest16::equals(keyed, expected));

    // With no data the pointer may be null, and the result is the digest of the four key bytes
    // alone.
    computeDigest(expected, keyBytes, 4);
    computeKeyedDigest(keyed, int32_t(0xF4030201u), nullptr, 0);
    EXPECT_TRUE(Digest16::equals(keyed, expected));
}

TEST(DigestTest, NewAndClearedDigestsAreZero) {
    Digest16 digest;
    EXPECT_EQ(digest.toHex(), std::string(32, '0'));
    // Fills the digest with nonzero bytes first, so that clear has something to wipe.
    computeDigest(digest, "a", 1);
    digest.clear();
    EXPECT_TRUE(Digest16::equals(digest, Digest16()));
}

}  // namespace
