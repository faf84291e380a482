#pragma once

#include <string>
#include <vector>

// Language slots (0 English, 1 French, 2 German, 3 Italian, 4 Spanish,
// 5 Japanese, 6 Korean) and text numbers per language.
constexpr int LANGUAGE_MAX = 7;
constexpr int TEXT_MAX = 1250;

// The byte rules that every text of the language table keeps, and that the
// code which measures, splits, formats and draws texts relies on. The text
// converter applies them while it builds the table and the tests apply them
// to the table compiled into the program; both use this one definition.
// Plain standard C++ only: the converter is built without the engine.
class TextRules {
public:
    // The first broken rule of one text of `language` at `number`, or "".
    static std::string checkText(int language, int number, const std::string& text);
    // The first disagreement between the languages of one row, or "": a
    // format row holds the same conversions, in order, in every language; a
    // row that names the same thing everywhere (digits, sizes, persons) reads
    // the same; story lines and messages keep the English number of parts.
    static std::string checkRow(int number, const std::vector<std::string>& texts);

    // Rows with no identifier and no reader; they hold the empty text.
    static bool isReserved(int number);
    // Rows that their readers pass to the printf-style formatter.
    static bool isFormat(int number);
    // The printf conversions of a format text in order ("s", "d", ".1lf"...);
    // false when a percent sign starts no conversion the table may use.
    static bool parseConversions(const std::string& text, std::vector<std::string>& out);
    // Number of "|"-separated parts: 1 for a text without a bar.
    static int partCount(const std::string& text);
    // Whether `language` draws some characters from font pages of its own
    // code page, named by glyph references.
    static bool hasCodePage(int language);
    // Whether `language` writes `byte` as a character of its own: printable
    // ASCII that the fonts hold, and the characters above 0x7F that the
    // language uses. The code-page languages name every other character by a
    // glyph reference.
    static bool isLanguageCharacter(int language, unsigned char byte);
    // The number of parts that `language` gives a row whose English text has
    // `englishParts`: the same, except where a language breaks a story line
    // or a message in its own way.
    static int expectedParts(int language, int number, int englishParts);

private:
    static std::string checkBytes(int language, int number, const std::string& text);
    static std::string checkPercent(int number, const std::string& text);
    static std::string checkParts(int number, const std::string& text);
    static std::string checkFixedRow(int language, int number, const std::string& text);
    static std::string checkButton(int language, int number, const std::string& text);
    static std::string checkCountryName(int language, int number, const std::string& text);
    static std::string checkLineLengths(int language, int number, const std::string& text);
    static std::string checkSameEverywhere(int number, const std::vector<std::string>& texts);
    static std::string checkPartCounts(int number, const std::vector<std::string>& texts);
};
