#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Language.h"
#include "TextRules.h"

namespace {

// The texts compiled into the program keep every byte rule, in every
// language, and the format rows agree between languages.
TEST(TextRules, EveryCompiledTextKeepsTheRules) {
    Language language;
    for (int number = 0; number < TEXT_MAX; ++number) {
        std::vector<std::string> row;
        for (int l = 0; l < LANGUAGE_MAX; ++l) {
            row.emplace_back(language.getTextIn(l, number));
            EXPECT_EQ(TextRules::checkText(l, number, row.back()), "")
                << "language " << l << ", text " << number;
        }
        EXPECT_EQ(TextRules::checkRow(number, row), "") << "text " << number;
    }
}

struct BrokenText {
    int language;
    TextId number;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const BrokenText& broken) {
    return out << "language " << broken.language << ", text " << broken.number;
}

class TextRulesRejects : public testing::TestWithParam<BrokenText> {};

TEST_P(TextRulesRejects, BrokenText) {
    const BrokenText& broken = GetParam();
    EXPECT_NE(TextRules::checkText(broken.language, broken.number, broken.text), "")
        << "language " << broken.language << ", text " << broken.number;
}

INSTANTIATE_TEST_SUITE_P(
    ByteRules, TextRulesRejects,
    testing::Values(
        // Glyph references: only in the code-page languages, always complete.
        BrokenText{0, TEXT_YES, "\x1f\x80\x81"}, BrokenText{5, TEXT_YES, "ab\x1f\x80"},
        BrokenText{5, TEXT_YES, "\x1f\x86\x80"}, BrokenText{6, TEXT_YES, "\x1f\x80\x41"},
        // Mark-up start, dotless i and control bytes never appear.
        BrokenText{0, TEXT_YES, "Y\x1e{ff0000}es"}, BrokenText{1, TEXT_YES, "\x7f"},
        BrokenText{0, TEXT_YES, "Y\nes"}, BrokenText{0, TEXT_YES, "\x09  Yes"},
        // Characters that no font holds.
        BrokenText{0, TEXT_YES, "Y_es"}, BrokenText{2, TEXT_YES, "\x80"},
        // Percent signs: formats take only the table's conversions, other
        // rows hold none unless they are known to show one.
        BrokenText{0, TEXT_WAVEX, "Wave %x"}, BrokenText{0, TEXT_WAVEX, "Wave %%"},
        BrokenText{0, TEXT_WAVEX, "Wave"}, BrokenText{0, TEXT_YES, "100% Yes"},
        // Line breaks where the readers depend on them.
        BrokenText{0, TEXT_CHANGELANGUAGETEXT, "One line"},
        BrokenText{0, TEXT_CHANGELANGUAGETEXT, "a|b|c"}, BrokenText{0, TEXT_YES, "Y|es"},
        BrokenText{0, TEXT_CUTSCENECOMETS13, "a|b|c|d"}, BrokenText{3, TEXT_CUTSCENELOST7, "a|b"},
        BrokenText{0, TEXT_CUTSCENEWIN1X9, "a|b|c"},
        BrokenText{0, TEXT_CUTSCENEINTRO5X1, "Solar|System"},
        // Fixed rows and reserved rows.
        BrokenText{1, TEXT_THOUSANDSEPARATOR, ""}, BrokenText{0, TEXT_PLACEHOLDER0, ""},
        BrokenText{0, TEXT_LANGUAGECODEPAGE, "Latin"}, BrokenText{5, TEXT_LANGUAGECODEPAGE, ""},
        BrokenText{0, 460, "x"}));

TEST(TextRules, AcceptsWhatTheReadersExpect) {
    EXPECT_EQ(TextRules::checkText(5, TEXT_YES, "\x1f\x85\xff OK"), "");
    EXPECT_EQ(TextRules::checkText(2, TEXT_DIK_NUMLOCK, "NUM\t\t"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_MEDALWAVE90COINSHINT, "90% of the coins"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_CUTSCENELOST3, "a|b|c|d"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_NETGAMESUNAVAILABLE, "a|b"), "");
}

TEST(TextRules, FormatRowsNeedTheSameConversionsInEveryLanguage) {
    std::vector<std::string> row(LANGUAGE_MAX, "(%s, %s, %s, %s)");
    EXPECT_EQ(TextRules::checkRow(TEXT_TIPFLYAROUND, row), "");
    row[6] = "(%s %s %s)";
    EXPECT_NE(TextRules::checkRow(TEXT_TIPFLYAROUND, row), "");
    std::vector<std::string> swapped(LANGUAGE_MAX, "%s %.2lf");
    swapped[3] = "%.2lf %s";
    EXPECT_NE(TextRules::checkRow(TEXT_ERRORMINVERSIONCLIENT, swapped), "");
    // Rows that are never formats may differ freely.
    std::vector<std::string> plain(LANGUAGE_MAX, "Yes");
    plain[1] = "Oui";
    EXPECT_EQ(TextRules::checkRow(TEXT_YES, plain), "");
}

}  // namespace
