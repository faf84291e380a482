#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "language/Language.h"
#include "language/TextRules.h"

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
        BrokenText{0, 460, "x"},
        // Each language keeps to its own characters: no e grave in German, no
        // u umlaut in French, no registered sign in English or Spanish, no
        // trademark sign in Italian.
        BrokenText{2, TEXT_YES, "J\xe8"}, BrokenText{1, TEXT_YES, "\xfc"},
        BrokenText{0, TEXT_BOSSYOLK, "Yolk\xae"}, BrokenText{4, TEXT_BOSSYOLK, "Yema\xae"},
        BrokenText{3, TEXT_BOSSYOLK, "Tuorlo\x99"},
        // Button words keep their icon and its two spaces; the Japanese
        // cancel button has none.
        BrokenText{2, TEXT_BACK,
                   "Zur\xfc"
                   "ck"},
        BrokenText{3, TEXT_NEXT, "Avanti \x0a"}, BrokenText{1, TEXT_CANCEL, "\x02 Annuler"},
        BrokenText{5, TEXT_CANCEL, "\x02  \x1f\x80\x80"},
        // Country names: bounded in the Latin languages, glyphs with spaces
        // and slashes only in the code-page languages.
        BrokenText{1, TEXT_COUNTRYFR, std::string(48, 'x')}, BrokenText{5, TEXT_COUNTRYJP, "Japan"},
        BrokenText{6, TEXT_COUNTRYKR, "\x1f\x80\x80, \x1f\x80\x81"},
        // A caption part drawn on one line may not outgrow the screen.
        BrokenText{1, TEXT_CUTSCENEINTRO1X1, std::string(43, 'x')},
        BrokenText{3, TEXT_CUTSCENELOST1, std::string(41, 'x')},
        BrokenText{0, TEXT_CUTSCENEBILLBOARD6, "a|" + std::string(30, 'x')}));

TEST(TextRules, AcceptsWhatTheReadersExpect) {
    EXPECT_EQ(TextRules::checkText(5, TEXT_YES, "\x1f\x85\xff OK"), "");
    EXPECT_EQ(TextRules::checkText(2, TEXT_DIK_NUMLOCK, "NUM\t\t"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_MEDALWAVE90COINSHINT, "90% of the coins"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_CUTSCENELOST3, "a|b|c|d"), "");
    EXPECT_EQ(TextRules::checkText(0, TEXT_NETGAMESUNAVAILABLE, "a|b"), "");
    EXPECT_EQ(TextRules::checkText(5, TEXT_CANCEL, "\x1f\x80\x80"), "");
    EXPECT_EQ(TextRules::checkText(6, TEXT_CANCEL, "\x02  \x1f\x80\x80"), "");
    EXPECT_EQ(TextRules::checkText(6, TEXT_COUNTRYGS, "\x1f\x80\x80 / \x1f\x80\x81"), "");
    // A bubble wraps a text without bars itself, however long.
    EXPECT_EQ(TextRules::checkText(1, TEXT_CUTSCENEINTRO2X11, std::string(60, 'x')), "");
}

TEST(TextRules, StoryRowsKeepTheirPartsInEveryLanguage) {
    std::vector<std::string> unavailable(LANGUAGE_MAX, "a|b|c");
    unavailable[1] = "a|b";
    EXPECT_EQ(TextRules::checkRow(TEXT_NETGAMESUNAVAILABLE, unavailable), "");
    unavailable[1] = "a|b|c";
    EXPECT_NE(TextRules::checkRow(TEXT_NETGAMESUNAVAILABLE, unavailable), "");
    // German and Korean break this caption in two where the others do not.
    std::vector<std::string> caption(LANGUAGE_MAX, "one line");
    EXPECT_NE(TextRules::checkRow(TEXT_CUTSCENEINTRO2X1, caption), "");
    caption[2] = caption[6] = "two|lines";
    EXPECT_EQ(TextRules::checkRow(TEXT_CUTSCENEINTRO2X1, caption), "");
    caption[3] = "two|lines";
    EXPECT_NE(TextRules::checkRow(TEXT_CUTSCENEINTRO2X1, caption), "");
}

TEST(TextRules, RowsThatNameTheSameThingReadTheSameEverywhere) {
    std::vector<std::string> shout(LANGUAGE_MAX, "!!!");
    EXPECT_EQ(TextRules::checkRow(TEXT_CUTSCENENAP2, shout), "");
    shout[4] = "\xa1!!";
    EXPECT_NE(TextRules::checkRow(TEXT_CUTSCENENAP2, shout), "");
    std::vector<std::string> key(LANGUAGE_MAX, "F1");
    key[5] = "\x1f\x80\x80";
    EXPECT_NE(TextRules::checkRow(TEXT_DIK_F1, key), "");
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
