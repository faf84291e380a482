#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "language/BuiltinTexts.h"
#include "language/Language.h"
#include "support/LanguageNumbers.h"

namespace {

constexpr int GLYPH_LIMIT = 768;

// The single-byte symbols of a text, without its glyph references, whose
// bytes may take any value from 0x80 up.
std::string singleBytes(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\x1F')
            at += 2;
        else
            out += text[at];
    }
    return out;
}

class TranslationsTest : public testing::Test {
protected:
    std::string text(int language, TextId number) const {
        return language_.getTextIn(language, number);
    }

    Language language_;
};

// The letter rows name key positions: French and German print other letters
// on some of them.
TEST_F(TranslationsTest, LetterKeysFollowTheKeyboardLayouts) {
    struct LetterKey {
        TextId row;
        const char* french;
        const char* german;
    };
    const LetterKey keys[] = {
        {TEXT_DIK_Q, "A", "Q"}, {TEXT_DIK_W, "Z", "W"},   {TEXT_DIK_E, "E", "E"},
        {TEXT_DIK_R, "R", "R"}, {TEXT_DIK_T, "T", "T"},   {TEXT_DIK_Y, "Y", "Z"},
        {TEXT_DIK_U, "U", "U"}, {TEXT_DIK_I, "I", "I"},   {TEXT_DIK_O, "O", "O"},
        {TEXT_DIK_P, "P", "P"}, {TEXT_DIK_A, "Q", "A"},   {TEXT_DIK_S, "S", "S"},
        {TEXT_DIK_D, "D", "D"}, {TEXT_DIK_F, "F", "F"},   {TEXT_DIK_G, "G", "G"},
        {TEXT_DIK_H, "H", "H"}, {TEXT_DIK_J, "J", "J"},   {TEXT_DIK_K, "K", "K"},
        {TEXT_DIK_L, "L", "L"}, {TEXT_DIK_Z, "W", "Y"},   {TEXT_DIK_X, "X", "X"},
        {TEXT_DIK_C, "C", "C"}, {TEXT_DIK_V, "V", "V"},   {TEXT_DIK_B, "B", "B"},
        {TEXT_DIK_N, "N", "N"}, {TEXT_DIK_M, ", ?", "M"}, {TEXT_DIK_SEMICOLON, "M", nullptr}};
    for (const LetterKey& key : keys) {
        EXPECT_EQ(text(FRENCH, key.row), key.french) << key.row;
        if (key.german) {
            EXPECT_EQ(text(GERMAN, key.row), key.german) << key.row;
        }
    }
}

TEST_F(TranslationsTest, UnavailableNetGamesMessageHasItsLinesPerLanguage) {
    const int lines[LANGUAGE_MAX] = {3, 2, 3, 3, 3, 3, 3};
    for (int language = 0; language < LANGUAGE_MAX; ++language)
        EXPECT_EQ(TextRules::partCount(text(language, TEXT_NETGAMESUNAVAILABLE)), lines[language])
            << "language " << language;
}

// The final boss's name carries a registered sign in French, German and
// Italian and a trademark sign where English writes one; Japanese names it in
// glyphs alone.
TEST_F(TranslationsTest, SignBehindTheFinalBossName) {
    const char TRADEMARK = '\x99';
    const char REGISTERED = '\xAE';
    const std::pair<int, char> signs[] = {{ENGLISH, TRADEMARK}, {FRENCH, REGISTERED},
                                          {GERMAN, REGISTERED}, {ITALIAN, REGISTERED},
                                          {SPANISH, TRADEMARK}, {KOREAN, TRADEMARK}};
    const TextId rows[] = {TEXT_BOSSYOLK,
                           TEXT_CUTSCENEINTRO3X3,
                           TEXT_CUTSCENEINTRO6X5,
                           TEXT_CUTSCENEMEANWHILE3X4,
                           TEXT_CUTSCENEMEANWHILE4X2,
                           TEXT_CUTSCENEWIN1X8};
    for (TextId row : rows) {
        for (auto [language, sign] : signs) {
            char other = sign == TRADEMARK ? REGISTERED : TRADEMARK;
            std::string symbols = singleBytes(text(language, row));
            EXPECT_NE(symbols.find(sign), std::string::npos)
                << "language " << language << ", text " << row;
            EXPECT_EQ(symbols.find(other), std::string::npos)
                << "language " << language << ", text " << row;
        }
        EXPECT_EQ(singleBytes(text(JAPANESE, row)).find_first_of("\x99\xAE"), std::string::npos)
            << row;
    }
}

TEST_F(TranslationsTest, CodePageCountryNamesUseGlyphs) {
    for (int language : {JAPANESE, KOREAN})
        for (TextId row = TEXT_COUNTRYNONE; row <= TEXT_COUNTRYZW; ++row)
            EXPECT_NE(text(language, row).find('\x1F'), std::string::npos)
                << "language " << language << ", text " << row;
}

// Every glyph reference names a glyph of its language's code-page pages,
// which hold as many glyphs as the texts use distinct characters.
TEST_F(TranslationsTest, GlyphReferencesStayBelowTheGlyphCount) {
    const bool codePage[LANGUAGE_MAX] = {false, false, false, false, false, true, true};
    for (int language = 0; language < LANGUAGE_MAX; ++language) {
        int count = codePageGlyphCounts[language];
        EXPECT_EQ(count > 0, codePage[language]) << "language " << language;
        EXPECT_LE(count, GLYPH_LIMIT) << "language " << language;
        int highest = -1;
        for (TextId row = 0; row < TEXT_MAX; ++row) {
            std::string bytes = text(language, row);
            for (size_t at = bytes.find('\x1F'); at != std::string::npos;
                 at = bytes.find('\x1F', at + 3)) {
                ASSERT_LT(at + 2, bytes.size()) << "language " << language << ", text " << row;
                int glyph = 128 * (bytes[at + 1] & 0x7F) + (bytes[at + 2] & 0x7F);
                EXPECT_LT(glyph, count) << "language " << language << ", text " << row;
                highest = std::max(highest, glyph);
            }
        }
        // Numbered by first use, the pages hold no glyph that no text names.
        EXPECT_EQ(highest + 1, count) << "language " << language;
    }
}

}  // namespace
