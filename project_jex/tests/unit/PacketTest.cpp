/*
 * Pins down the byte format of a packet and what happens when reading or writing goes wrong. One
 * set of do... methods serves both directions, so most tests write values, call rewindToRead() and
 * read them back in the same order. Tables of exact bytes fix the encodings, while malformed bytes
 * go through readerOf() and must set an error flag that stays set. Misuse by the local program is
 * fatal instead, unless the packet is told to fail when full. Class ids rely on an index that
 * buildIndex() has to build first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GuardedInt.h"
#include "core/Packet.h"
#include "core/RuntimeClass.h"
#include "core/RuntimeClassManager.h"
#include "core/UColor.h"
#include "core/Vec3.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PacketTest : public testing::Test {
protected:
    // Everything the writer produced.
    static Bytes written(const Packet& packet) {
        // Takes the content from its start to its length, wherever the cursor stands, so it also
        // works on a packet that is being read.
        return Bytes(packet.data(), packet.data() + packet.getLength());
    }

    // A reading packet over the given bytes.
    static std::unique_ptr<Packet> readerOf(const Bytes& bytes, int flags = Packet::NETWORK) {
        // The eight spare bytes keep the capacity larger than the content. A truncated value must
        // therefore fail at the end of the content, not at the end of the buffer.
        auto packet = std::make_unique<Packet>(flags, static_cast<int>(bytes.size()) + 8);
        if (!bytes.empty()) packet->doBytes(const_cast<uint8_t*>(bytes.data()), int(bytes.size()));
        packet->rewindToRead();
        return packet;
    }

    // Built anew for each test and alive through its whole body; the test of unknown UIDs installs
    // its network in it.
    EngineScope engine;
};

// ---- golden bytes ----------------------------------------------------------------

struct GoldenCase {
    // Becomes part of the test's name, so it has to be unique among the cases.
    std::string name;
    std::function<void(Packet&)> write;
    Bytes bytes;
};

class GoldenBytesTest : public PacketTest, public testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenBytesTest, WritesExactly) {
    // Each case must fit in 64 bytes, since a packet that overflows without bFailsWhenFull is
    // fatal.
    Packet packet(Packet::NETWORK, 64);
    GetParam().write(packet);
    EXPECT_EQ(GetParam().bytes, written(packet));
}

// A signed integer sends its magnitude, low bits first. The first byte holds six bits of it, with
// 0x40 as the sign and 0x80 for "more follows"; later bytes hold seven bits each. So 100 gives
// 0x24 | 0x80 = 0xA4 and then 100 >> 6 = 1, while -1 is 0x40 | 1 = 0x41.
GoldenCase intCase(int value, Bytes bytes) {
    return {"doInt_" + std::to_string(value),
            [value](Packet& p) {
                // The do... methods take a non-const reference, as they also read, and a captured
                // value is const inside the lambda; hence the copy.
                int v = value;
                p.doInt(v);
            },
            bytes};
}

// Unsigned values have no sign bit, so every byte carries seven bits: 300 gives 0x2C | 0x80 =
// 0xAC, then 300 >> 7 = 2.
GoldenCase uintCase(uint32_t value, Bytes bytes) {
    return {"doUInt_" + std::to_string(value),
            [value](Packet& p) {
                uint32_t v = value;
                p.doUInt(v);
            },
            bytes};
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, GoldenBytesTest,
    testing::Values(intCase(0, {0x00}), intCase(-1, {0x41}), intCase(63, {0x3F}),
                    intCase(64, {0x80, 0x01}), intCase(-64, {0xC0, 0x01}),
                    intCase(100, {0xA4, 0x01}), intCase(8192, {0x80, 0x80, 0x01}),
                    intCase(2147483647, {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}),
                    intCase(-2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), uintCase(127, {0x7F}),
                    uintCase(128, {0x80, 0x01}), uintCase(300, {0xAC, 0x02}),
                    uintCase(2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
                    GoldenCase{"bitsShareAByteBeforeLaterBytes",
                               [](Packet& p) {
                                   // The first bit opens a byte that later bits go on filling,
                                   // even after the integer has been written behind it: 1 + 0 + 4
                                   // = 0x05, followed by the integer 5.
                                   bool yes = true, no = false;
                                   int five = 5;
                                   p.doBool(yes);
                                   p.doInt(five);
                                   p.doBool(no);
                                   p.doBool(yes);
                               },
                               {0x05, 0x05}},
                    GoldenCase{"ninthBitOpensASecondByteAtTheCursor",
                               [](Packet& p) {
                                   bool yes = true;
                                   int seven = 7;
                                   // Eight bits fill the first byte, so the ninth needs a new one.
                                   // That byte is placed after the integer already written, not
                                   // next to the first.
                                   for (int i = 0; i < 8; ++i) p.doBool(yes);
                                   p.doInt(seven);
                                   p.doBool(yes);
                               },
                               {0xFF, 0x07, 0x01}},
                    GoldenCase{"doBitsLowBitsFirst",
                               [](Packet& p) {
                                   // The second code lands above the first: 2 | (3 << 2) = 0x0E.
                                   uint8_t code = 2, other = 3;
                                   p.doBits(code, 2);
                                   p.doBits(other, 2);
                               },
                               {0x0E}},
                    GoldenCase{"colourBlueGreenRedAlpha",
                               [](Packet& p) {
                                   UColor c(0x11, 0x22, 0x33, 0x44);
                                   p.doColour(c);
                               },
                               {0x33, 0x22, 0x11, 0x44}},
                    GoldenCase{"addressReverseDottedThenPort",
                               [](Packet& p) {
                                   NetAddress a(0xC0A80102u, 23006);
                                   p.doAddress(a);
                               },
                               {0x02, 0x01, 0xA8, 0xC0, 0xDE, 0x59}},
                    GoldenCase{"wordLowByteFirst",
                               [](Packet& p) {
                                   uint32_t w = 0x12345678u;
                                   p.doWord(w);
                               },
                               {0x78, 0x56, 0x34, 0x12}},
                    GoldenCase{"textLengthThenScrambledBytes",
                               [](Packet& p) {
                                   // The length is an unsigned variable-length integer and stays
                                   // plain; each character is combined with 0xA5 by exclusive or.
                                   UString s("AB");
                                   p.doUString(s);
                               },
                               {0x02, 0x41 ^ 0xA5, 0x42 ^ 0xA5}},
                    GoldenCase{"emptyText",
                               [](Packet& p) {
                                   UString s;
                                   p.doUString(s, 0);
                               },
                               {0x00}},
                    GoldenCase{"nullPointer",
                               [](Packet& p) {
                                   // A null pointer travels as UID 0, a single byte, and the
                                   // return value tells the caller that there is no object.
                                   JexBase* none = nullptr;
                                   EXPECT_FALSE(p.doPointer2(none));
                               },
                               {0x00}},
                    GoldenCase{"float32",
                               [](Packet& p) {
                                   // The double is narrowed to a 32-bit float, 0x3FC00000 for 1.5,
                                   // and sent low byte first.
                                   double d = 1.5;
                                   p.doFloat32(d);
                               },
                               {0x00, 0x00, 0xC0, 0x3F}},
                    GoldenCase{"rawVector2LeavesZOut",
                               [](Packet& p) {
                                   Vec3 v(1.0f, -2.0f, 9.0f);
                                   p.doRawVector2(v);
                               },
                               {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
                    GoldenCase{"vector3Half",
                               [](Packet& p) {
                                   Vec3 v(1.0f, 0.5f, -2.0f);
                                   p.doVector3Half(v);
                               },
                               {0x00, 0x3C, 0x00, 0x38, 0x00, 0xC0}},
                    GoldenCase{"headerSequenceThenFlagBit",
                               [](Packet& p) {
                                   // The sequence uses the unsigned form; as a signed integer 300
                                   // would be 0xAC 0x04. The flag then opens a bit byte of its
                                   // own.
                                   p.sequence = 300;
                                   p.bMoreFragments = true;
                                   p.doHeader();
                               },
                               {0xAC, 0x02, 0x01}}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name. Turning the
        // minus into a letter also keeps doInt_m64 apart from doInt_64.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == '-') c = 'm';
        }
        return name;
    });

TEST_F(PacketTest, IntegersReadBackAcrossTheirRange) {
    // The values sit on both sides of each growth in length: a signed integer needs a second byte
    // from 64 and a third from 8192, an unsigned one from 128 and 16384.
    const int ints[] = {0, 1, -1, 63, -63, 64, -64, 8191, 8192, -1000000, 2147483647, -2147483647};
    const uint32_t uints[] = {0, 127, 128, 16383, 16384, 2147483647u, 4294967295u};
    Packet packet(Packet::NETWORK, 128);
    for (int v : ints) packet.doInt(v);
    for (uint32_t v : uints) packet.doUInt(v);
    packet.rewindToRead();
    for (int expected : ints) {
        // The preset is in neither list, so a read that left its argument untouched would show up.
        int v = 12345;
        packet.doInt(v);
        EXPECT_EQ(expected, v);
    }
    for (uint32_t expected : uints) {
        uint32_t v = 12345;
        packet.doUInt(v);
        EXPECT_EQ(expected, v);
    }
    EXPECT_FALSE(packet.failed());
    // Reading has to consume exactly what was written; a value read one byte short or long would
    // leave the cursor elsewhere.
    EXPECT_TRUE(packet.isAtEnd());
}

TEST_F(PacketTest, BitsReadBackAndReplaceOnlyTheirOwnBits) {
    Packet packet(Packet::NETWORK, 16);
    bool flags[] = {true, false, true};
    int five = 5;
    uint8_t bits = 0x5;  // 101
    // All six bits end up in one byte, 0x2D, with the integer behind it. The reader has to mix
    // bits and integer in the same order as the writer, because nothing in the content marks where
    // a bit byte starts.
    packet.doBool(flags[0]);
    packet.doInt(five);
    packet.doBool(flags[1]);
    packet.doBool(flags[2]);
    packet.doBits(bits, 3);
    packet.rewindToRead();

    bool a = false, b = true, c = false;
    int n = 0;
    uint8_t target = 0xF2;  // the low three bits are replaced, the rest kept
    packet.doBool(a);
    packet.doInt(n);
    packet.doBool(b);
    packet.doBool(c);
    packet.doBits(target, 3);
    EXPECT_TRUE(a);
    EXPECT_EQ(5, n);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_EQ(0xF5, target);
}

// ---- 16-bit floats ----------------------------------------------------------------

struct HalfCase {
    // The float handed to the writer, the 16-bit word it becomes, and the float the reader gets,
    // which differs where ten bits of mantissa are too few.
    float value;
    uint16_t word;
    float readBack;
};

class HalfTest : public PacketTest, public testing::WithParamInterface<HalfCase> {};

TEST_P(HalfTest, WordAndValueReadBack) {
    Packet packet(Packet::NETWORK, 4);
    float value = GetParam().value;
    packet.doHalf(value);
    ASSERT_EQ(2, packet.getLength());
    EXPECT_EQ(GetParam().word, packet.data()[0] | (packet.data()[1] << 8));
    packet.rewindToRead();
    float read = 99.0f;
    packet.doHalf(read);
    EXPECT_EQ(GetParam().readBack, read);
    // The comparison above treats -0.0 and 0.0 as equal, so the sign of a zero needs its own
    // check.
    EXPECT_FALSE(std::signbit(read) && read == 0.0f);
}

// The words look like IEEE half floats, but the lowest and highest exponents are ordinary ones
// here. 0x7FEF is 65536 * (1 + 1007/1024) = 129984, not a NaN, and 0x0010 is 2^-15 * (1 +
// 16/1024), not a subnormal. Word 0 is kept for zero itself, and a tiny value is raised to 0x0010,
// clear of it.
INSTANTIATE_TEST_SUITE_P(Values, HalfTest,
                         testing::Values(HalfCase{1.0f, 0x3C00, 1.0f}, HalfCase{0.5f, 0x3800, 0.5f},
                                         HalfCase{-2.0f, 0xC000, -2.0f},
                                         HalfCase{3.14159f, 0x4248, 3.140625f},
                                         HalfCase{0.1f, 0x2E66, 0.0999755859375f},
                                         // Tiny magnitudes are raised, huge ones lowered.
                                         HalfCase{1e-6f, 0x0010, 0.000030994415283203125f},
                                         HalfCase{-1e-6f, 0x8010, -0.000030994415283203125f},
                                         HalfCase{200000.0f, 0x7FEF, 129984.0f},
                                         HalfCase{-200000.0f, 0xFFEF, -129984.0f},
                                         HalfCase{0.0f, 0x0000, 0.0f},
                                         HalfCase{-0.0f, 0x0000, 0.0f}));

TEST_F(PacketTest, WriterKeepsTheFloatItsReaderSees) {
    Packet packet(Packet::NETWORK, 16);
    // 0.1 is not exact as a float, so writing visibly changes the caller's variable. With
    // doFloat32 the writer ends up with the very value its reader gets; with doHalfDouble the two
    // still differ, 0.1f against 0.0999755859375.
    double half = 0.1;
    double single = 0.1;
    packet.doHalfDouble(half);
    packet.doFloat32(single);
    // The half writer keeps the float before the 16-bit encoding.
    EXPECT_EQ(static_cast<double>(0.1f), half);
    EXPECT_EQ(static_cast<double>(0.1f), single);
    packet.rewindToRead();
    double readHalf = 0, readSingle = 0;
    packet.doHalfDouble(readHalf);
    packet.doFloat32(readSingle);
    EXPECT_EQ(0.0999755859375, readHalf);
    EXPECT_EQ(single, readSingle);
}

TEST_F(PacketTest, TwoDimensionalVectorsComeBackWithZeroZ) {
    Packet packet(Packet::NETWORK, 32);
    Vec3 half(1.0f, 2.0f, 3.0f);
    Vec3 raw(0.1f, -7.25f, 3.0f);
    packet.doVector2Half(half);
    packet.doRawVector2(raw);
    // The half version also clears z in the writer's own vector, so that both ends hold the same
    // flat vector.
    EXPECT_EQ(0.0f, half.z);
    packet.rewindToRead();
    Vec3 a(9, 9, 9), b(9, 9, 9);
    packet.doVector2Half(a);
    packet.doRawVector2(b);
    EXPECT_EQ(1.0f, a.x);
    EXPECT_EQ(2.0f, a.y);
    EXPECT_EQ(0.0f, a.z);
    // The raw form sends full floats, so 0.1f survives unchanged, which it would not do as a half.
    EXPECT_EQ(0.1f, b.x);
    EXPECT_EQ(-7.25f, b.y);
    EXPECT_EQ(0.0f, b.z);
}

// ---- texts, colours, addresses ---------------------------------------------------------

TEST_F(PacketTest, TextsColoursAndAddressesReadBack) {
    Packet packet(Packet::NETWORK, 2048);
    // 1023 characters is the longest text a reader takes; a length of 1024 is refused in the
    // malformed cases below.
    UString longest(std::string(1023, 'x'));
    // The explicit length is needed, as building the string from the literal alone would stop at
    // the zero byte.
    UString withZero(std::string("ab\0cd", 5));
    UColor colour(1, 2, 3, 4);
    NetAddress address(0x7F000001u, 65535);
    packet.doUString(longest);
    packet.doUString(withZero);
    packet.doColour(colour);
    packet.doAddress(address);
    packet.rewindToRead();

    UString a, b;
    UColor c;
    NetAddress d;
    packet.doUString(a);
    // All five bytes are consumed although two are kept; otherwise the colour and the address
    // after the text would be read from the wrong place.
    packet.doUString(b, 5);
    packet.doColour(c);
    packet.doAddress(d);
    EXPECT_EQ(longest, a);
    // A text arrives cut at an embedded zero byte.
    EXPECT_EQ(UString("ab"), b);
    EXPECT_EQ(colour.toWord(), c.toWord());
    EXPECT_EQ(0x7F000001u, d.getIP());
    EXPECT_EQ(65535, d.getPort());
    EXPECT_FALSE(packet.failed());
}

TEST_F(PacketTest, WritingATextOfBufferSizeIsFatal) {
    // The packet is far larger than the text, so the failure comes from the text limit and not
    // from a full buffer.
    Packet packet(Packet::NETWORK, 4096);
    UString tooLong(std::string(Packet::BUFFERSIZE, 'x'));
    EXPECT_FATAL(packet.doUString(tooLong), "length < BUFFERSIZE");
}

// ---- classes ---------------------------------------------------------------------------

class PacketProbe : public JexBase {
    JEX_DECLARE_CLASS()
};
// The hash is given outright, so the test below can state its four bytes.
JEX_REGISTER_CLASS_BY_HASH(PacketProbe, 0x00c0ffeeu, JexBase, Creation::SENT);

TEST_F(PacketTest, ClassesTravelByIndexOrByHash) {
    RuntimeClassManager::getInstance()->buildIndex();
    RuntimeClass* probe = &PacketProbe::classInfo;
    // Has to hold before the index is cast to unsigned below, where a negative one would turn into
    // a huge number.
    ASSERT_GE(probe->index, 0);

    Packet byIndex(Packet::NETWORK, 16);
    byIndex.doClassID(probe);
    // The index depends on which classes are registered, so the expected bytes are computed with
    // doUInt instead of being spelled out.
    Packet check(Packet::NETWORK, 16);
    uint32_t index = static_cast<uint32_t>(probe->index);
    check.doUInt(index);
    EXPECT_EQ(written(check), written(byIndex));

    Packet byHash(Packet::NETWORK | Packet::CLASS_BY_HASH, 16);
    byHash.doClassID(probe);
    EXPECT_EQ((Bytes{0xEE, 0xFF, 0xC0, 0x00}), written(byHash));

    // Nothing in the content tells the two forms apart. Each packet reads with the flags it was
    // made with, so writer and reader must agree on them.
    for (Packet* packet : {&byIndex, &byHash}) {
        packet->rewindToRead();
        RuntimeClass* read = nullptr;
        packet->doClassID(read);
        EXPECT_EQ(probe, read);
        EXPECT_FALSE(packet->failed());
    }
}

// ---- checked reading -------------------------------------------------------------------

struct BadReadCase {
    std::string name;
    Bytes bytes;
    int flags;
    // Reads one value and reports whether it came back as zero.
    std::function<bool(Packet&)> readIsZero;
};

class BadReadTest : public PacketTest, public testing::WithParamInterface<BadReadCase> {};

TEST_P(BadReadTest, SetsTheErrorFlagAndYieldsZero) {
    // Without an index the class cases would not be testing a lookup in a filled registry.
    RuntimeClassManager::getInstance()->buildIndex();
    auto packet = readerOf(GetParam().bytes, GetParam().flags);
    EXPECT_TRUE(GetParam().readIsZero(*packet));
    EXPECT_TRUE(packet->failed());
    // The flag is sticky and every later read yields zero.
    int later = 7;
    packet->doInt(later);
    EXPECT_EQ(0, later);
    EXPECT_TRUE(packet->failed());
}

// This reader and the ones after it start from a non-zero value, so a zero afterwards must have
// been stored by the failed read.
bool readIntIsZero(Packet& p) {
    int v = 7;
    p.doInt(v);
    return v == 0;
}

bool readUIntIsZero(Packet& p) {
    uint32_t v = 7;
    p.doUInt(v);
    return v == 0;
}

// A maxLength of -1 sets no limit of the caller's own; the general text limit still applies.
bool readTextIsEmpty(Packet& p, int maxLength) {
    UString text("old");
    p.doUString(text, maxLength);
    return text.isEmpty();
}

bool readClassIsNull(Packet& p) {
    RuntimeClass* c = &PacketProbe::classInfo;
    p.doClassID(c);
    return c == nullptr;
}

bool readPointerIsNull(Packet& p) {
    // A non-null pointer that is never followed; the failed read has to replace it with null.
    JexBase* o = reinterpret_cast<JexBase*>(0x1);
    return !p.doPointer2(o) && o == nullptr;
}

// Several cases lie just past a limit. 0x10 as the fifth byte of a signed integer is 16 << 27 =
// 2^31, one more than the largest value, and 0x1F in an unsigned one sets bit 32. The bytes 0x80
// 0x08 are the length 1024. The text over its maximum has all ten of its bytes present, so the
// limit of 8 alone can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadReadTest,
    testing::Values(
        BadReadCase{"intOnEmpty", {}, 1, readIntIsZero},
        BadReadCase{"intCutShort", {0x80, 0x80}, 1, readIntIsZero},
        BadReadCase{"intOfSixBytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1, readIntIsZero},
        BadReadCase{"intBeyond31Bits", {0x80, 0x80, 0x80, 0x80, 0x10}, 1, readIntIsZero},
        BadReadCase{"uintOfSixBytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 1, readUIntIsZero},
        BadReadCase{"uintBeyond32Bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, 1, readUIntIsZero},
        BadReadCase{"boolOnEmpty",
                    {},
                    1,
                    [](Packet& p) {
                        bool b = true;
                        p.doBool(b);
                        return !b;
                    }},
        BadReadCase{"halfCutShort",
                    {0x00},
                    1,
                    [](Packet& p) {
                        float f = 1;
                        p.doHalf(f);
                        return f == 0.0f;
                    }},
        BadReadCase{"colourCutShort",
                    {0x01, 0x02, 0x03},
                    1,
                    [](Packet& p) {
                        UColor c(9, 9, 9, 9);
                        p.doColour(c);
                        return c.toWord() == 0;
                    }},
        BadReadCase{"bytesCutShort",
                    {0x01},
                    1,
                    [](Packet& p) {
                        // Two bytes are asked for and one is there; that one is not handed over
                        // either, as the whole target is zeroed.
                        uint8_t b[2] = {9, 9};
                        p.doBytes(b, 2);
                        return b[0] == 0 && b[1] == 0;
                    }},
        BadReadCase{"textLongerThanTheBuffer",
                    {0x80, 0x08},
                    1,
                    [](Packet& p) { return readTextIsEmpty(p, -1); }},
        BadReadCase{"textLongerThanItsMaximum",
                    {0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                    1,
                    [](Packet& p) { return readTextIsEmpty(p, 8); }},
        BadReadCase{"textCutShort",
                    {0x05, 0x41, 0x42},
                    1,
                    [](Packet& p) { return readTextIsEmpty(p, -1); }},
        BadReadCase{"classIndexOutsideTheRegistry", {0xFF, 0xFF, 0x03}, 1, readClassIsNull},
        BadReadCase{"unknownClassHash", {0x01, 0x02, 0x03, 0x04}, 1 | 4, readClassIsNull},
        BadReadCase{"objectWithoutARole", {0x05}, 1, readPointerIsNull},
        BadReadCase{"namedResource",
                    {0x01, 0x41 ^ 0xA5},
                    1,
                    [](Packet& p) {
                        JexBase* r = reinterpret_cast<JexBase*>(0x1);
                        p.doResourcePointer2(r);
                        return r == nullptr;
                    }}),
    [](const testing::TestParamInfo<BadReadCase>& info) { return info.param.name; });

TEST_F(PacketTest, TextWithinItsMaximumIsAccepted) {
    auto packet = readerOf({0x02, 0x41 ^ 0xA5, 0x42 ^ 0xA5});
    UString text;
    // The maximum is inclusive: two characters pass a limit of 2.
    packet->doUString(text, 2);
    EXPECT_EQ(UString("AB"), text);
    EXPECT_FALSE(packet->failed());
}

struct PeerTextCase {
    const char* label;
    std::string sent;
    int maxLength;
    std::string shown;
};

// A peer's text arrives cleaned and cut, where the same bytes read as the
// program's own text would fail or keep their control bytes.
TEST_F(PacketTest, PeerTextIsCleanedAndCutByTheReader) {
    // A glyph reference is 0x1f with the two bytes after it, and goes as a unit even when cut off
    // by the end of the text. A colour escape loses just its 0x1e, so "{ff}" stays as plain text.
    // Cleaning comes before the cut: two control bytes and twenty k's under a limit of 4 give four
    // k's, where cutting first would leave two.
    const PeerTextCase cases[] = {
        {"plain", "Bob", 16, "Bob"},
        {"format characters stay text", "%s%n", 16, "%s%n"},
        {"control bytes and colour escapes go", "a\x1e{ff}b\nc\td", 16, "a{ff}bcd"},
        {"a glyph reference goes whole", "x\x1f\x81\x82y", 16, "xy"},
        {"a glyph reference at the end", "x\x1f\x81", 16, "x"},
        {"cut to the maximum", std::string(40, 'n'), 16, std::string(16, 'n')},
        {"cut after cleaning", "\x01\x02" + std::string(20, 'k'), 4, "kkkk"},
        {"no maximum", std::string(600, 'r'), -1, std::string(600, 'r')},
    };
    for (const PeerTextCase& c : cases) {
        Packet writer(Packet::NETWORK, 2048);
        UString sent(c.sent);
        writer.doUString(sent);
        auto packet = readerOf(written(writer));
        UString text("old");
        // Here a length over maxLength shortens the text instead of failing the packet. The part
        // cut off is still consumed, which the check for the end below confirms.
        packet->doUString(text, c.maxLength, Packet::PEER_TEXT);
        EXPECT_EQ(c.shown, text.str()) << c.label;
        EXPECT_FALSE(packet->failed()) << c.label;
        EXPECT_TRUE(packet->isAtEnd()) << c.label;
    }
}

// A server's message in its language keeps the references to code-page
// glyphs that its texts are made of, and loses all else that PEER_TEXT loses.
TEST_F(PacketTest, TranslatedTextKeepsWholeGlyphReferences) {
    // The limit counts bytes. "ab" and one reference make 5 and a second would make 8, so a limit
    // of 7 drops the second whole and a limit of 8 keeps it. The literal with ASCII bytes is split
    // because "\x1fab" would be read as one long hex escape.
    const PeerTextCase cases[] = {
        {"a glyph reference stays", "x\x1f\x81\x82y", 16, "x\x1f\x81\x82y"},
        {"control bytes and colour escapes go", "a\x1e{ff}b\nc", 16, "a{ff}bc"},
        {"a reference past the code page goes", "x\x1f\x86\x80y", 16, "xy"},
        {"a reference of ASCII bytes goes",
         "x\x1f"
         "abyz",
         16, "xyz"},
        {"a reference at the end goes", "x\x1f\x81", 16, "x"},
        {"the cut never splits a reference", "ab\x1f\x80\x80\x1f\x80\x81", 7, "ab\x1f\x80\x80"},
        {"a reference that fits exactly", "ab\x1f\x80\x80\x1f\x80\x81", 8,
         "ab\x1f\x80\x80\x1f\x80\x81"},
    };
    for (const PeerTextCase& c : cases) {
        Packet writer(Packet::NETWORK, 2048);
        UString sent(c.sent);
        writer.doUString(sent);
        auto packet = readerOf(written(writer));
        UString text;
        packet->doUString(text, c.maxLength, Packet::TRANSLATED_TEXT);
        EXPECT_EQ(c.shown, text.str()) << c.label;
        EXPECT_FALSE(packet->failed()) << c.label;
    }
}

TEST_F(PacketTest, PeerTextStillStopsAtTheTextLimit) {
    // A length of 1024 fails in this mode too, even though a maximum of 16 would have cut the
    // text.
    auto packet = readerOf({0x80, 0x08});
    UString text;
    packet->doUString(text, 16, Packet::PEER_TEXT);
    EXPECT_TRUE(packet->failed());
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(PacketTest, ReceiveIntoFillsTheBufferAndReads) {
    Packet packet(Packet::NETWORK, 8);
    uint8_t leftover = 9;
    packet.doBytes(&leftover, 1);
    // Any non-null value will do, as the pointer is compared and not followed; receiving must
    // clear it.
    packet.node = reinterpret_cast<Node*>(0x1);
    int offered = 0;
    EXPECT_TRUE(packet.receiveInto([&](uint8_t* buffer, int capacity) {
        // The whole capacity of 8 is offered, although a byte was written before: receiving starts
        // again from the beginning of the buffer.
        offered = capacity;
        const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 7, 0xFF};
        std::memcpy(buffer, bytes, sizeof(bytes));
        return int(sizeof(bytes));
    }));
    EXPECT_EQ(8, offered);
    EXPECT_TRUE(packet.isReading());
    EXPECT_EQ(nullptr, packet.node);
    EXPECT_EQ(6, packet.getLength());
    uint32_t word = 0;
    packet.doWord(word);
    EXPECT_EQ(0x12345678u, word);
    // The word took four of the six bytes, so this skip leaves one and the next, of two, runs past
    // the content.
    packet.skip(1);
    EXPECT_EQ(1, packet.remaining());
    packet.skip(2);
    EXPECT_TRUE(packet.failed());

    // A negative result from the callback means nothing was received. The packet still clears its
    // earlier error and ends up empty.
    EXPECT_FALSE(packet.receiveInto([](uint8_t*, int) { return -1; }));
    EXPECT_FALSE(packet.failed());
    EXPECT_TRUE(packet.isAtEnd());
}

TEST_F(PacketTest, UnknownUIDFailsTheRead) {
    JexNetwork network;
    InstalledService installed(engine.engine()._network, network);
    {
        // The inner scope makes the role go away while the network is still installed.
        NetRole role(false);
        JexBase object;
        role.registerObject(&object, 42);
        // Two UIDs of one byte each: 42 is registered and 43 is not, so one packet shows both
        // outcomes.
        auto packet = readerOf({42, 43});
        JexBase* found = nullptr;
        EXPECT_TRUE(packet->doPointer2(found));
        EXPECT_EQ(&object, found);
        EXPECT_FALSE(packet->doPointer2(found));
        EXPECT_EQ(nullptr, found);
        EXPECT_TRUE(packet->failed());
        // The object is declared after the role and so is destroyed before it; it has to leave the
        // registry while it still exists.
        role.unregisterObject(&object);
    }
}

TEST_F(PacketTest, ResetClearsTheErrorFlag) {
    auto packet = readerOf({});
    int v = 0;
    packet->doInt(v);
    ASSERT_TRUE(packet->failed());
    packet->reset();
    EXPECT_FALSE(packet->failed());
}

TEST_F(PacketTest, GuardedIntTravelsAsASignedVarint) {
    Packet packet(Packet::NETWORK, 8);
    GuardedInt lives(-1);
    lives.serialize(packet);
    EXPECT_EQ((Bytes{0x41}), written(packet));
    packet.rewindToRead();
    GuardedInt read(5);
    read.serialize(packet);
    EXPECT_EQ(-1, read.get());
}

// A packet whose content a peer drives fails when full, as a reader does at
// the end of its content: it writes up to its end, and once a value did not
// fit, nothing more, not even the bits of a byte it holds.
TEST_F(PacketTest, APacketThatFailsWhenFullWritesUpToItsEndAndNothingAfter) {
    // The two bits open one byte and the word needs four more. With a capacity of 5 all fits: six
    // of the sixteen flags fill the open byte to 0xff, and the seventh fails for want of a new
    // one. With 3 the word fails, none of its bytes are written, and the flags no longer enter
    // even the open byte, which stays 3.
    for (const int capacity : {5, 3}) {
        SCOPED_TRACE(capacity);
        Packet packet(Packet::NETWORK, capacity);
        packet.bFailsWhenFull = true;
        uint8_t code = 3;
        packet.doBits(code, 2);
        uint32_t word = 0x04030201u;
        packet.doWord(word);
        EXPECT_EQ(capacity < 5, packet.failed());
        bool flag = true;
        for (int i = 0; i < 16; ++i) packet.doBool(flag);
        EXPECT_TRUE(packet.failed());
        EXPECT_EQ(capacity < 5 ? Bytes{3} : (Bytes{0xff, 1, 2, 3, 4}), written(packet));
    }
}

// ---- the value watcher -------------------------------------------------------------------

// Notes each value's encoding and width, and writes 7 in place of the
// variable-length integer of the given place (counting from 0).
class ValueSwap : public PacketValueWatcher {
public:
    explicit ValueSwap(int swapped) : _swapped(swapped) {}

    // Returning true tells the packet that the value has been written here, so it does not write
    // its own; returning false lets it go on as usual.
    bool replaces(Packet& packet, Encoding encoding, const void*, int width) override {
        seen.push_back({encoding, width});
        if (static_cast<int>(seen.size()) - 1 != _swapped) return false;
        // The packet detaches its watcher during the call. Otherwise the doInt below would come
        // back here, and be noted as a value of its own.
        EXPECT_EQ(nullptr, packet.valueWatcher);
        int seven = 7;
        packet.doInt(seven);
        return true;
    }

    std::vector<std::pair<Encoding, int>> seen;

private:
    int _swapped;
};

// The order must match the list of expected encodings in the test below. A composite value counts
// once: the length in front of the text is not reported separately.
void writeOneOfEach(Packet& packet) {
    uint8_t code = 2;
    packet.doBits(code, 2);
    bool flag = true;
    packet.doBool(flag);
    int number = -300;
    packet.doInt(number);
    uint32_t count = 300;
    packet.doUInt(count);
    uint32_t word = 0xdeadbeef;
    packet.doWord(word);
    float half = 1.5f;
    packet.doHalf(half);
    double single = 2.5;
    packet.doFloat32(single);
    UString text("ab");
    packet.doUString(text);
    uint8_t bytes[3] = {1, 2, 3};
    packet.doBytes(bytes, 3);
    JexBase* nothing = nullptr;
    packet.doPointer2(nothing);
    RuntimeClass* runtimeClass = &JexBase::classInfo;
    packet.doClassID(runtimeClass);
}

TEST_F(PacketTest, AWatcherSeesEveryValueInOrderAndMayWriteAnotherInItsPlace) {
    RuntimeClassManager::getInstance()->buildIndex();
    using W = PacketValueWatcher;
    // A bool is reported as one bit. Width is given for bits and raw bytes and is 0 for the other
    // encodings.
    const std::vector<std::pair<W::Encoding, int>> expected = {
        {W::BITS, 2},  {W::BITS, 1}, {W::INT, 0},   {W::UINT, 0},   {W::WORD, 0}, {W::HALF, 0},
        {W::FLOAT, 0}, {W::TEXT, 0}, {W::BYTES, 3}, {W::OBJECT, 0}, {W::CLASS, 0}};
    Packet plain(Packet::NETWORK, 64);
    writeOneOfEach(plain);
    // Place 2 is the integer -300, after the two-bit code and the flag.
    ValueSwap swap(2);
    Packet watched(Packet::NETWORK, 64);
    watched.valueWatcher = &swap;
    writeOneOfEach(watched);
    EXPECT_EQ(expected, swap.seen);
    EXPECT_EQ(&swap, watched.valueWatcher);
    // Only the integer differs: -300 took two bytes, 7 takes one.
    Bytes changed = written(plain);
    // Byte 0 holds the code and the flag, so the integer's two bytes are at 1 and 2. The rest must
    // match the plain packet byte for byte.
    changed.erase(changed.begin() + 1, changed.begin() + 3);
    changed.insert(changed.begin() + 1, 7);
    EXPECT_EQ(changed, written(watched));
}

// ---- buffer management -----------------------------------------------------------------

TEST_F(PacketTest, ExtractTakesTheNextBytesWithTheHeader) {
    auto packet = readerOf({1, 2, 3, 4, 5});
    packet->sequence = 17;
    packet->time = 2.5;
    packet->bMoreFragments = true;
    uint8_t first;
    packet->doBytes(&first, 1);
    // The caller owns the part. It starts at the cursor, here after the first byte, and is ready
    // to read; the source moves on past the bytes taken.
    std::unique_ptr<Packet> part(packet->extract(3));
    EXPECT_EQ(4, packet->position());
    EXPECT_EQ(1, packet->remaining());
    EXPECT_EQ(3, part->getLength());
    EXPECT_FALSE(part->isWriting());
    EXPECT_EQ(17, part->sequence);
    EXPECT_EQ(2.5, part->time);
    EXPECT_TRUE(part->bMoreFragments);
    uint8_t bytes[3];
    part->doBytes(bytes, 3);
    EXPECT_EQ((Bytes{2, 3, 4}), Bytes(bytes, bytes + 3));
    EXPECT_TRUE(part->isAtEnd());
}

TEST_F(PacketTest, ExtractPastTheContentFailsBothPackets) {
    auto packet = readerOf({1, 2});
    // Even on failure a packet comes back, empty and marked as failed, so the caller has no null
    // to handle but must check failed().
    std::unique_ptr<Packet> part(packet->extract(3));
    EXPECT_TRUE(packet->failed());
    EXPECT_TRUE(part->failed());
    EXPECT_EQ(0, part->getLength());
}

TEST_F(PacketTest, ConcatAndAppendJoinContents) {
    Packet head(Packet::NETWORK, 8);
    uint8_t a[2] = {1, 2};
    head.doBytes(a, 2);
    head.sequence = 5;
    Packet tail(Packet::NETWORK, 8);
    uint8_t b[4] = {7, 8, 9, 10};
    tail.doBytes(b, 4);

    // The last two arguments are an offset into the tail and a count, which picks 8 and 9 out of
    // 7, 8, 9, 10. The result gets just the capacity it needs, and the head's sequence.
    std::unique_ptr<Packet> joined(head.concat(tail, 1, 2));
    EXPECT_EQ((Bytes{1, 2, 8, 9}), written(*joined));
    EXPECT_EQ(4, joined->getCapacity());
    EXPECT_EQ(5, joined->sequence);

    Packet target(Packet::NETWORK, 16);
    // Receiving zero bytes leaves the target empty and in reading mode, so the first append has to
    // turn it back to writing. The second append finds content and leaves the header as it is.
    target.receiveInto([](uint8_t*, int) { return 0; });
    head.appendTo(target);  // empty: takes the header and writes
    tail.appendTo(target);
    EXPECT_TRUE(target.isWriting());
    EXPECT_EQ(5, target.sequence);
    EXPECT_EQ((Bytes{1, 2, 7, 8, 9, 10}), written(target));
}

TEST_F(PacketTest, Crc32IsTheStandardOne) {
    Packet packet(Packet::NETWORK, 16);
    uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    packet.doBytes(text, 9);
    // 0xCBF43926 is the well-known check value of CRC-32 for the digits 1 to 9. A length of -1
    // means up to the end of the content, and the result is the same whether the packet is writing
    // or reading.
    EXPECT_EQ(0xCBF43926u, packet.crc32(0, -1));
    EXPECT_EQ(0xCBF43926u, packet.crc32(0, 9));
    EXPECT_EQ(0u, packet.crc32(0, 0));
    packet.rewindToRead();
    EXPECT_EQ(0xCBF43926u, packet.crc32(0, -1));
}

TEST_F(PacketTest, LocalMisuseIsFatal) {
    Packet packet(Packet::NETWORK, 2);
    packet.rewindToRead();
    // Rewinding is allowed once, from writing to reading; a packet that is already reading refuses
    // it.
    EXPECT_FATAL(packet.rewindToRead(), "Statement: bWriting");
    Packet small(Packet::NETWORK, 1);
    int big = 1000;
    // 1000 takes two bytes and the packet has room for one. As bFailsWhenFull is not set, this is
    // fatal and not merely a failed packet.
    EXPECT_FATAL(small.doInt(big), "Assertion failed");
    JexBase unregistered;
    JexBase* object = &unregistered;
    // An object that was never registered has no UID to send, and writing it is fatal, unlike a
    // null pointer.
    EXPECT_FATAL(small.doPointer2(object), "isValidUID");
}

}  // namespace
