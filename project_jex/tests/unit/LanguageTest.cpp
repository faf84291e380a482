/*
 * Checks the table of built-in texts, its lookup by number and by identifier, and the key names
 * that follow the chosen language. A Language starts with all texts loaded but no language
 * selected; setCurrentLanguage then decides which row getText reads and refills the name table of
 * the engine's input. Missing texts, unknown identifiers and language numbers out of range must
 * end in a fatal report, whose wording is matched as a regular expression.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/BuiltinTexts.h"
#include "language/Language.h"
#include "support/EngineFixture.h"
#include "support/FatalReport.h"
#include "support/LanguageNumbers.h"

namespace {

// The built-in texts with some entries taken out.
std::vector<const char*> textsWithout(std::initializer_list<std::pair<int, int>> missing) {
    // Only the pointers are copied, so the built-in table itself stays complete. The table is
    // flat: text 12 of language 3 is entry 3 * 1250 + 12 = 3762.
    std::vector<const char*> texts(builtinTexts, builtinTexts + LANGUAGE_MAX * TEXT_MAX);
    for (auto [language, number] : missing) texts[language * TEXT_MAX + number] = nullptr;
    return texts;
}

class LanguageTest : public EngineFixture {
protected:
    using KeyNames = UString[KEY_INDEX_COUNT];
    // The input's key-name table, which setCurrentLanguage fills.
    KeyNames& keyNames() { return input()._keyNames; }

    Language language;
};

TEST_F(LanguageTest, ConstructionFillsEveryEntryAndChoosesNoLanguage) {
    EXPECT_EQ(language.currentLanguage, -1);
    // The two-dimensional table is walked as one flat run of pointers, so a failure prints the
    // flat index: language times TEXT_MAX plus the text number.
    const char* const* entries = &language.texts[0][0];
    for (int i = 0; i < LANGUAGE_MAX * TEXT_MAX; ++i) ASSERT_NE(entries[i], nullptr) << i;
    for (int l = 0; l < LANGUAGE_MAX; ++l) EXPECT_STREQ(language.texts[l][TEXT_NULL], "");
    // Language-major: readers index one contiguous row of 1250 per language.
    EXPECT_EQ(&language.texts[1][0], entries + TEXT_MAX);
}

TEST_F(LanguageTest, FixedRowsOfEveryLanguage) {
    struct Fixed {
        int language;
        const char* name;
        const char* codePage;
        const char* thousands;
        const char* decimal;
    };
    // The names are single-byte text. Octal escapes end after three digits, so the "a" after \347
    // stays a letter, whereas a hexadecimal escape would swallow it. A null name skips the name
    // check for that row.
    const Fixed rows[] = {
        {ENGLISH, "English", "", ",", "."},    {FRENCH, "Fran\347ais", "", " ", ","},
        {GERMAN, "Deutsch", "", " ", "."},     {ITALIAN, "Italiano", "", ".", ","},
        {SPANISH, "Espa\361ol", "", ".", ","}, {JAPANESE, nullptr, "Japanese", ",", "."},
        {KOREAN, nullptr, "Korean", ",", "."}};
    for (const Fixed& row : rows) {
        if (row.name) {
            EXPECT_STREQ(language.getTextIn(row.language, TEXT_LANGUAGENAME), row.name);
        }
        EXPECT_STREQ(language.getTextIn(row.language, TEXT_LANGUAGECODEPAGE), row.codePage);
        EXPECT_STREQ(language.getTextIn(row.language, TEXT_THOUSANDSEPARATOR), row.thousands);
        EXPECT_STREQ(language.getTextIn(row.language, TEXT_DECIMALSEPARATOR), row.decimal);
        for (TextId placeholder = TEXT_PLACEHOLDER0; placeholder <= TEXT_PLACEHOLDER3;
             ++placeholder)
            EXPECT_STREQ(language.getTextIn(row.language, placeholder), " ");
    }
    // The code-page languages name themselves in glyphs of their own pages.
    EXPECT_STREQ(language.getTextIn(KOREAN, TEXT_LANGUAGENAME),
                 "\037\200\200\037\200\201\037\200\202");
}

TEST_F(LanguageTest, IdentifierIndexFindsEveryNamedRowOnly) {
    const std::pair<const char*, int32_t> known[] = {
        {"NULL", 0}, {"LANGUAGENAME", 1}, {"DIK_MOUSEBUTTON3", 198}, {"TIPYOLKB2", 1249}};
    for (auto [identifier, number] : known) {
        auto found = language.identifierIndex.find(UString(identifier));
        // This has to stop the test on failure, because the next line dereferences the iterator.
        ASSERT_NE(found, language.identifierIndex.end()) << identifier;
        EXPECT_EQ(found->second, number) << identifier;
    }
    // A language has 1250 text numbers, so at least 97 of them have no identifier. The loop below
    // makes sure that no reserved number got one.
    EXPECT_EQ(language.identifierIndex.size(), 1153u);
    for (const auto& [identifier, number] : language.identifierIndex)
        EXPECT_FALSE(TextRules::isReserved(number)) << identifier.c_str();
}

TEST_F(LanguageTest, GetTextReadsTheCurrentLanguage) {
    language.setCurrentLanguage(FRENCH);
    const char* french = language.getText(TEXT_LANGUAGENAME);
    // Comparing addresses, not contents, shows that getText hands out the table's own pointer and
    // makes no copy.
    EXPECT_EQ(french, language.texts[FRENCH][TEXT_LANGUAGENAME]);
    language.setCurrentLanguage(ENGLISH);
    EXPECT_STREQ(language.getText(TEXT_LANGUAGENAME), "English");
    // A pointer taken earlier keeps the language it was taken in.
    EXPECT_STREQ(french, "Fran\347ais");
}

TEST_F(LanguageTest, GetTextByString) {
    language.setCurrentLanguage(FRENCH);
    // The text of "NULL" is itself empty, so an empty result does not prove that an identifier is
    // unknown. With false as second argument an unknown one gives "" as well, and the lookup is
    // case-sensitive.
    EXPECT_STREQ(language.getTextByString("NULL", true), "");
    EXPECT_STREQ(language.getTextByString("LANGUAGENAME", true), "Fran\347ais");
    EXPECT_STREQ(language.getTextByString("languagename", false), "");
    EXPECT_STREQ(language.getTextByString("NO_SUCH_TEXT", false), "");
}

TEST_F(LanguageTest, UnknownIdentifierIsFatalWhenAsked) {
    language.setCurrentLanguage(ENGLISH);
    // The expected message is a pattern, which is why the parentheses are escaped.
    EXPECT_FATAL(
        language.getTextByString("NO_SUCH_TEXT", true),
        "Error: Unknown string identifier 'NO_SUCH_TEXT'\n Function: getTextByString\\(\\)");
}

// No fixture is needed here, as each Language is built from a table of the test's own. The source
// path and line number are matched loosely so that edits to Language.cpp do not break the test.
TEST(LanguageConstruction, MissingTextReportsTheFirstOneOnly) {
    auto oneMissing = textsWithout({{3, 12}});
    EXPECT_FATAL(Language(oneMissing.data()),
                 "Error: String 12 is missing from language 3\\.\n Function: Language\\(\\)\n "
                 "File: [^\n]*language/Language\\.cpp\n Line: [0-9]+\n");
    // The lowest language is reported first, whatever the text numbers.
    auto twoMissing = textsWithout({{5, 7}, {2, 900}});
    // Entry 2 * 1250 + 900 = 3400 comes before 5 * 1250 + 7 = 6257, so text 900 is reported
    // although 7 is the smaller number.
    EXPECT_FATAL(Language(twoMissing.data()), "String 900 is missing from language 2\\.\n");
}

TEST_F(LanguageTest, LanguageOutOfRangeFailsItsAssertion) {
    EXPECT_FATAL(language.setCurrentLanguage(-1),
                 "Error: Assertion failed\\.\n Statement: currentLanguage>=0\n Function: "
                 "setCurrentLanguage\\(\\)");
    // LANGUAGE_MAX is the first number past the end; the last valid language is one less.
    EXPECT_FATAL(language.setCurrentLanguage(LANGUAGE_MAX),
                 "Statement: currentLanguage<LANGUAGE_MAX\n");
}

TEST_F(LanguageTest, EnglishKeyNames) {
    language.setCurrentLanguage(ENGLISH);
    // Some keys are named by a single control character instead of a word. A key without a name
    // gets "UNKNOWN-" and its index, except index 0, which stays empty.
    const std::pair<int, const char*> expected[] = {{0, ""},
                                                    {1, "ESC"},
                                                    {28, "ENTER"},
                                                    {56, "LALT"},
                                                    {200, "\005"},
                                                    {203, "\003"},
                                                    {84, "UNKNOWN-84"},
                                                    {260, "UNKNOWN-260"},
                                                    {311, "MOUSEBUTTON3"},
                                                    {272, "JOYBUTTON0"},
                                                    {86, "OEM 102"},
                                                    {184, "RALT"}};
    for (auto [index, name] : expected) EXPECT_EQ(keyNames()[index].str(), name) << index;
    int defaults = 0;
    // The prefix has 8 characters, and compare copes with shorter and empty names, so each default
    // name adds exactly 1.
    for (const UString& name : keyNames()) defaults += name.str().compare(0, 8, "UNKNOWN-") == 0;
    EXPECT_EQ(defaults, 123);
}

TEST_F(LanguageTest, KeyNamesAreRebuiltForANewLanguage) {
    language.setCurrentLanguage(ENGLISH);
    language.setCurrentLanguage(FRENCH);
    const std::pair<int, const char*> french[] = {
        {16, "A"}, {30, "Q"}, {1, "ECHAP"}, {84, "INCONNUE-84"}, {0, ""}};
    for (auto [index, name] : french) EXPECT_EQ(keyNames()[index].str(), name) << index;
    // The fallback names are translated too ("INCONNUE-84"), so any "UNKNOWN" left over would be
    // an entry that was not rebuilt.
    for (const UString& name : keyNames()) EXPECT_EQ(name.str().find("UNKNOWN"), std::string::npos);

    language.setCurrentLanguage(GERMAN);
    // Letters follow the national keyboard: index 21 is "Z" and 44 is "Y" in German, just as 16 is
    // "A" and 30 is "Q" in French above.
    EXPECT_EQ(keyNames()[21].str(), "Z");
    EXPECT_EQ(keyNames()[44].str(), "Y");
    EXPECT_EQ(keyNames()[69].str(), "NUM\t\t");
}

}  // namespace
