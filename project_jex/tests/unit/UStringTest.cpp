/*
 * Pins down the behaviour of UString and its free text helpers: hashing, ordering, printf-style
 * formatting, number parsing, ASCII case conversion, trimming, replacing and line splitting. The
 * table-driven parts pair a case struct with a parameterized fixture, and each row runs as a test
 * of its own, so covering a new input means adding a row. Helpers that edit in place are given a
 * fresh UString built from the row, and the test then reads that same object back. Bytes from 0x80
 * up recur in the hash, order and case tests because the result there depends on whether a char is
 * taken as signed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/UString.h"

namespace {

// ---- hash ------------------------------------------------------------------

struct HashCase {
    // A std::string keeps its own length, so bytes from 0x80 up reach UString unchanged.
    std::string bytes;
    uint32_t hash;
};

class UStringHashTest : public testing::TestWithParam<HashCase> {};

// The expected values follow h = 5h + c from h = 0, with c a signed char: "abc" gives 97, then
// 5·97 + 98 = 583, then 5·583 + 99 = 3014. Two 0xFF bytes give -1, then 5·(-1) - 1 = -6, stored
// modulo 2^32.
TEST_P(UStringHashTest, BytesCountAsSignedChars) {
    EXPECT_EQ(GetParam().hash, UString(GetParam().bytes).hash());
}

INSTANTIATE_TEST_SUITE_P(Texts, UStringHashTest,
                         testing::Values(HashCase{"", 0u}, HashCase{"abc", 3014u},
                                         HashCase{"\xE9", uint32_t(-23)},    // not 233
                                         HashCase{"a\xE9", 5u * 97u - 23u},  // 462
                                         HashCase{"\x80", uint32_t(-128)},
                                         HashCase{"\xFF", 0xFFFFFFFFu},
                                         HashCase{"\xFF\xFF", uint32_t(-6)},
                                         // Long enough to wrap around 32 bits.
                                         HashCase{"abcdefghijklmnop", 3236314344u}));

// ---- order -----------------------------------------------------------------

TEST(UStringOrder, ComparesBytesUnsigned) {
    // 'Z' is 90 and '_' is 95, so the first byte decides; a comparison that ignored case would put
    // 'z' (122) after '_'.
    EXPECT_LT(UString("Zeta"), UString("_0000abcd"));
    EXPECT_LT(UString("ab"), UString("abc"));
    // 0xE9 is 233 when unsigned and sorts after 'z' (122). As a signed char it would be -23 and
    // sort before it, so the order reads bytes differently from the hash.
    EXPECT_LT(UString("z"), UString("\xE9"));
}

// ---- formatting ------------------------------------------------------------

TEST(FormatString, FormatsLikePrintf) {
    EXPECT_EQ("x=42 name 0.50", formatString("x=%d %s %.2f", 42, "name", 0.5).str());
    UString out("old");
    // The earlier content "old" must vanish: formatInto replaces the text and doesn't append to
    // it.
    formatInto(out, "%05d|%-3s|", 7, "a");
    EXPECT_EQ("00007|a  |", out.str());
}

TEST(FormatString, ZeroByteEndsTheText) {
    // %c with 0 writes a zero byte after "ab". The result stops there, so the "de" formatted
    // behind it is lost.
    EXPECT_EQ("ab", formatString("ab%cde", 0).str());
}

TEST(FormatString, OverlongTextIsCutAtTheBuffer) {
    const std::string big(70000, 'x');
    const UString cut = formatString("%s!", big.c_str());
    // The full text would be 70000 x's and a '!', 70001 characters. The first 65535 are kept, so
    // the '!' falls away.
    EXPECT_EQ(65535u, cut.length());
    EXPECT_EQ(std::string(65535, 'x'), cut.str());

    const UString padded = formatString("%100000d", 1);
    EXPECT_EQ(65535u, padded.length());
    // The digit would stand at index 99999, behind 99999 spaces, so the last character kept is
    // still padding.
    EXPECT_EQ(' ', padded[65534]);
}

// ---- numbers ---------------------------------------------------------------

struct IntCase {
    const char* text;
    int value;
};

class ToIntTest : public testing::TestWithParam<IntCase> {};

// Leading white space is skipped and reading stops at the first character that can't continue the
// number, so "3.9" gives 3. Text without a number gives 0, as does "- 5", where a blank parts the
// sign from its digit.
TEST_P(ToIntTest, ReadsLikeScanf) {
    EXPECT_EQ(GetParam().value, toInt(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ToIntTest,
                         testing::Values(IntCase{" 42abc", 42}, IntCase{"abc", 0}, IntCase{"", 0},
                                         IntCase{"-7", -7}, IntCase{"\t\n+13 14", 13},
                                         IntCase{"3.9", 3}, IntCase{"- 5", 0}));

struct DoubleCase {
    const char* text;
    double value;
};

class ToDoubleTest : public testing::TestWithParam<DoubleCase> {};

// The exponent is part of the number: " 2.5e2x" reads 2.5·10² = 250 and stops at the x.
TEST_P(ToDoubleTest, ReadsLikeScanf) {
    EXPECT_DOUBLE_EQ(GetParam().value, toDouble(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ToDoubleTest,
                         testing::Values(DoubleCase{"0.5", 0.5}, DoubleCase{" 2.5e2x", 250.0},
                                         DoubleCase{"-3", -3.0}, DoubleCase{"x1", 0.0},
                                         DoubleCase{"", 0.0}));

// ---- case ------------------------------------------------------------------

TEST(CaseConversion, OnlyAsciiLettersChange) {
    // 0xE9 and 0xC9 are a lower and upper case pair in Latin-1, so a conversion that followed such
    // a locale would change them.
    UString text("aZ\xE9\xC9m-1\xFF");
    toUpper(text);
    EXPECT_EQ("AZ\xE9\xC9M-1\xFF", text.str());
    toLower(text);
    EXPECT_EQ("az\xE9\xC9m-1\xFF", text.str());
}

// ---- trim ------------------------------------------------------------------

struct EditCase {
    const char* text;
    const char* expected;
};

class TrimTest : public testing::TestWithParam<EditCase> {};

// Space, tab, CR and LF are removed at the ends, while a vertical tab stays, and blanks between
// words are kept.
TEST_P(TrimTest, RemovesOuterBlanksOnly) {
    UString text(GetParam().text);
    trim(text);
    EXPECT_EQ(std::string(GetParam().expected), text.str());
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimTest,
                         testing::Values(EditCase{" \t\r\nhello world \n\t", "hello world"},
                                         EditCase{"\r\n", ""}, EditCase{"", ""}, EditCase{"a", "a"},
                                         EditCase{"  a \t b  ", "a \t b"},
                                         EditCase{"\va\v", "\va\v"}));

// ---- replaceAll ------------------------------------------------------------

struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

// Inserted text is not searched again: "aaa" with a to aa ends at six letters, where rescanning
// would never finish. Matches don't overlap, so "aaaa" holds two of "aa".
TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutRescanning) {
    UString text(GetParam().text);
    replaceAll(text, GetParam().from, GetParam().to);
    EXPECT_EQ(std::string(GetParam().expected), text.str());
}

INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllTest,
                         testing::Values(ReplaceCase{"aaa", "a", "aa", "aaaaaa"},
                                         ReplaceCase{"abcabc", "bc", "", "aa"},
                                         ReplaceCase{"aaaa", "aa", "b", "bb"},
                                         ReplaceCase{"xyz", "q", "r", "xyz"},
                                         ReplaceCase{"%s and %s", "%s", "x", "x and x"},
                                         // An empty from has nothing to find.
                                         ReplaceCase{"abc", "", "z", "abc"}));

// ---- popLine ---------------------------------------------------------------

struct PopLineCase {
    const char* text;
    const char* line;
    const char* rest;
};

class PopLineTest : public testing::TestWithParam<PopLineCase> {};

// A line ends at LF, and one CR directly before it is dropped too: "a\r\r\nb" gives "a\r". A CR
// elsewhere is ordinary text. Without an LF the whole text is the line and nothing remains.
TEST_P(PopLineTest, SplitsOffTheFirstLine) {
    UString text(GetParam().text);
    const UString line = popLine(text);
    EXPECT_EQ(std::string(GetParam().line), line.str());
    EXPECT_EQ(std::string(GetParam().rest), text.str());
}

INSTANTIATE_TEST_SUITE_P(Texts, PopLineTest,
                         testing::Values(PopLineCase{"a\r\nb", "a", "b"},
                                         PopLineCase{"a\n", "a", ""}, PopLineCase{"abc", "abc", ""},
                                         PopLineCase{"\nabc", "", "abc"}, PopLineCase{"", "", ""},
                                         PopLineCase{"a\r\r\nb", "a\r", "b"},
                                         PopLineCase{"a\rb\nc\nd", "a\rb", "c\nd"},
                                         PopLineCase{"\r\n", "", ""}));

TEST(PopLine, ReadsHeadersOneByOne) {
    UString reply("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ("HTTP/1.0 200 OK", popLine(reply).str());
    EXPECT_EQ("Content-Length: 2", popLine(reply).str());
    // The blank line that closes the headers comes back as an empty line, and the body is left in
    // reply. An empty text gives an empty line as well, so the result alone can't tell the two
    // apart.
    EXPECT_EQ("", popLine(reply).str());
    EXPECT_EQ("ok", reply.str());
}

}  // namespace
