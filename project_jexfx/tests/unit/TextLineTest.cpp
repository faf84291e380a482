/*
 * Checks how marked-up text is cut into coloured runs and wrapped lines, and how wide the results
 * are. A TextLine keeps its runs as a linked list of children and a TextBlock keeps its lines the
 * same way, so two helpers walk those lists and copy them into vectors that the tests compare with
 * tables of cases. No font pages are loaded, so expected widths follow from text lengths alone. In
 * the fixtures the engine scope is declared before the font, so it is built first and destroyed
 * last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/FontQuad.h"
#include "support/EngineScope.h"
#include "text/TextBlock.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace {

// Without font pages every symbol takes the font's space width.
constexpr int kSymbolWidth = 4;

struct ExpectedRun {
    std::string text;
    uint32_t color;
};

// Colour words hold red in the lowest byte, then green, blue and alpha in the highest, so this is
// blue 1 with alpha 0. The mark-up {000001} yields the same word, while the other readable colours
// in these tables get alpha 255.
constexpr uint32_t kDefault = 0x00010000;

std::vector<ExpectedRun> runsOf(const TextLine& line) {
    std::vector<ExpectedRun> runs;
    for (BasicLink* node = line._firstChild; node; node = node->_next) {
        const auto* run = static_cast<const TextRun*>(node);
        runs.push_back({run->text.str(), run->color.toWord()});
        // Checked while copying, because the copied runs no longer carry their widths. EXPECT is
        // used since ASSERT cannot return from a function that yields a value.
        EXPECT_EQ(run->width, kSymbolWidth * int(run->text.length())) << run->text.str();
    }
    return runs;
}

struct LineCase {
    std::string text;
    std::vector<ExpectedRun> runs;
};

class TextLineTest : public testing::TestWithParam<LineCase> {
protected:
    EngineScope engine;
    FontQuad font;
};

TEST_P(TextLineTest, CutsTheLineIntoColouredRuns) {
    const LineCase& c = GetParam();
    TextLine line(UString(c.text), &font);
    const std::vector<ExpectedRun> runs = runsOf(line);
    // Must stop the test on a mismatch, as the loop below indexes both vectors by the same
    // counter.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    int width = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
        width += kSymbolWidth * int(c.runs[i].text.size());
    }
    EXPECT_EQ(line.width, width) << "the sum of the runs; mark-up takes no room";
}

// A mark-up is the 0x1E character plus exactly eight more, whatever they hold: in the {FF00}abX
// case the "ab" belongs to the eight and vanishes, leaving "X". Colour changes with no text
// between or after them leave no empty run. The literals split after \x1e keep the compiler from
// reading the following FF8000 as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    MarkUp, TextLineTest,
    testing::Values(LineCase{"", {}}, LineCase{"plain text", {{"plain text", kDefault}}},
                    LineCase{"\x1e{FF8000}go", {{"go", 0xFF0080FF}}},
                    LineCase{"a\x1e{000000}b\x1e{000001}c",
                             {{"a", kDefault}, {"b", 0xFF000000}, {"c", kDefault}}},
                    LineCase{"a\x1e{FF0000}\x1e{0000FF}b", {{"a", kDefault}, {"b", 0xFFFF0000}}},
                    LineCase{"tail\x1e{00FF00}", {{"tail", kDefault}}},
                    LineCase{"\x1e{FF00}abX", {{"X", 0xFF00FF00}}},
                    // Mark-up that cannot be read is drawn as it stands.
                    LineCase{"a\x1e"
                             "FF8000}xy",
                             {{"a\x1e"
                               "FF8000}xy",
                               kDefault}}},
                    LineCase{"cut\x1e{FF80", {{"cut\x1e{FF80", kDefault}}},
                    LineCase{"\x1e{zz}ab\x1e{FF0000}c",
                             {{"\x1e{zz}ab", kDefault}, {"c", 0xFF0000FF}}}));

TEST(TextLineMarkup, ReadsTheColourOfEightCharacters) {
    struct Case {
        const char* eight;
        bool ok;
        uint32_t color;
    };
    // Digits up to the closing brace form one number, so {FF00}ab reads as 00FF00, pure green. A
    // missing opening brace, no digits at all or a zero character among the eight makes the read
    // fail.
    const Case cases[] = {{"{FF8000}", true, 0xFF0080FF}, {"{000001}", true, kDefault},
                          {"{000000}", true, 0xFF000000}, {"{FF00}ab", true, 0xFF00FF00},
                          {"FF8000}x", false, 0},         {"{}FF8000", false, 0},
                          {"{\0FF8000", false, 0}};
    for (const Case& c : cases) {
        // The starting value matches none of the expected words, so a successful read that left
        // the colour unwritten would be noticed.
        UColor color(1, 2, 3, 4);
        EXPECT_EQ(TextLine::readMarkup(c.eight, color), c.ok) << c.eight;
        // The 0 listed for failing cases is a filler and is not compared.
        if (c.ok) {
            EXPECT_EQ(color.toWord(), c.color) << c.eight;
        }
    }
    const UColor orange = [] {
        UColor color;
        TextLine::readMarkup("{FF8000}", color);
        return color;
    }();
    // The channels are checked one by one because a word comparison alone would not tell whether
    // red and blue are swapped in both the reader and toWord.
    EXPECT_EQ(orange.r, 255);
    EXPECT_EQ(orange.g, 128);
    EXPECT_EQ(orange.b, 0);
    EXPECT_EQ(orange.a, 255);
}

// ---- blocks ------------------------------------------------------------------

struct BlockCase {
    std::string text;
    // The limit is inclusive: "abc def" takes 7 * 4 = 28 units, so it stays whole at 28 and splits
    // at 27. At 0 it breaks at every space, yet a word is not cut.
    int maxWidth;
    // The space at a wrap is dropped, but leading and double spaces inside a line stay. Each "|"
    // ends a line even when nothing follows, so "a|" gives two lines, while an empty text gives
    // none.
    std::vector<std::string> lines;
};

std::vector<std::string> plainLinesOf(const TextBlock& block) {
    std::vector<std::string> lines;
    for (BasicLink* node = block._firstChild; node; node = node->_next) {
        std::string line;
        for (BasicLink* run = node->_firstChild; run; run = run->_next) {
            line += static_cast<TextRun*>(run)->text.str();
        }
        lines.push_back(line);
    }
    return lines;
}

class TextBlockTest : public testing::TestWithParam<BlockCase> {
protected:
    EngineScope engine;
    FontQuad font;
};

TEST_P(TextBlockTest, WrapsAtSpacesAndForcedBreaks) {
    const BlockCase& c = GetParam();
    TextBlock block(UString(c.text), &font, c.maxWidth);
    EXPECT_EQ(plainLinesOf(block), c.lines) << c.text << " in " << c.maxWidth;
    // Starting from 0 covers the empty text, whose block has no lines and must have width 0.
    int widest = 0;
    for (BasicLink* node = block._firstChild; node; node = node->_next) {
        widest = std::max(widest, static_cast<TextLine*>(node)->width);
    }
    EXPECT_EQ(block.width, widest);
}

// "abc" is 12 units wide, "abc def" 28.
INSTANTIATE_TEST_SUITE_P(Wrapping, TextBlockTest,
                         testing::Values(BlockCase{"", 100, {}}, BlockCase{"a|b", 100, {"a", "b"}},
                                         BlockCase{"a||b", 100, {"a", "", "b"}},
                                         BlockCase{"a|", 100, {"a", ""}},
                                         BlockCase{"abc def", 12, {"abc", "def"}},
                                         BlockCase{"abc def", 27, {"abc", "def"}},
                                         BlockCase{"abc def", 28, {"abc def"}},
                                         BlockCase{"ab cd ef", 0, {"ab", "cd", "ef"}},
                                         BlockCase{"abcdef gh", 8, {"abcdef", "gh"}},
                                         BlockCase{" abc  d", 100, {" abc  d"}},
                                         BlockCase{"ab cd|e", 8, {"ab", "cd", "e"}},
                                         BlockCase{"\x1e{FF0000}abc def", 12, {"abc", "def"}}));

TEST(TextBlock, WidestLineSetsTheWidthAndColourDoesNotCarryOver) {
    EngineScope engine;
    FontQuad font;
    TextBlock block(UString("abcdef gh \x1e{FF0000}ij kl"), &font, 8);
    EXPECT_EQ(block.width, 24) << "a word wider than the maximum stands alone";
    // Guards the childAt calls below, which count from 0: the lines are "abcdef", "gh", "ij" and
    // "kl".
    ASSERT_EQ(block.countChildren(), 4);
    const auto* coloured = static_cast<TextRun*>(block.childAt(2)->_firstChild);
    EXPECT_EQ(coloured->text.str(), "ij");
    EXPECT_EQ(coloured->color.toWord(), 0xFF0000FFu);
    const auto* next = static_cast<TextRun*>(block.childAt(3)->_firstChild);
    EXPECT_EQ(next->text.str(), "kl");
    EXPECT_EQ(next->color.toWord(), kDefault) << "every line starts in the default colour";
}

}  // namespace
