#include "language/TextRules.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int FIRST_CODE_PAGE_LANGUAGE = 5;
constexpr unsigned char GLYPH_ESCAPE = 0x1F;
constexpr unsigned char MARKUP_ESCAPE = 0x1E;

// Rows that may hold one of the icon bytes below 0x20: the arrow keys, the
// German num-lock key, the button words and one Korean medal name.
constexpr int ICON_ROWS[] = {79, 131, 133, 134, 136, 448, 449, 450, 452, 453, 741};
constexpr unsigned char ICON_BYTES[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x09, 0x0A, 0x0D};

constexpr int FORMAT_ROWS[] = {465, 576, 578, 600, 619,  623,  624,  625,  626, 633,
                               634, 647, 648, 658, 1133, 1197, 1223, 1224, 1228};

// Rows never used as formats whose texts hold a percent sign as a character:
// the French apostrophe key and the percentages of one help line and four
// medal hints.
constexpr int PERCENT_ROWS[] = {50, 716, 748, 749, 750, 751};

// Story rows shown in speech bubbles, which take any number of lines.
constexpr int BUBBLE_ROWS[] = {
    875,  876,  879,  880,  881,  882,  883,  886,  889,  893,  896,  899,  900,  901,  902,
    903,  904,  905,  906,  907,  910,  912,  917,  918,  927,  932,  934,  935,  941,  942,
    956,  961,  962,  963,  966,  967,  975,  976,  977,  1000, 1001, 1002, 1004, 1008, 1012,
    1016, 1017, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031};
// Story rows drawn as one line on the map: three labels and the ruler.
constexpr int SINGLE_LINE_STORY_ROWS[] = {921, 949, 951, 952};

constexpr int CHANGE_LANGUAGE_TEXT = 537;
constexpr int NET_GAMES_UNAVAILABLE = 664;
constexpr int FIRST_STORY_ROW = 872;
constexpr int LAST_STORY_ROW = 1034;
// Captions that start on a line of their own choosing, leaving room below.
constexpr int CAPTION_FROM_LINE_2 = 971;
constexpr int CAPTION_FROM_LINE_3 = 1020;
constexpr int NARRATOR_LINES = 3;

// Characters above 0x7F that each language uses, in Windows-1252. The fonts
// hold all of them; a language keeps to its own so that its texts stay within
// what its readers and the font check expect.
const char* const LANGUAGE_CHARACTERS[LANGUAGE_MAX] = {
    // English: the trademark sign, the rights notice and names of the credits.
    "\x99\xA9\xE7\xEB\xF1",
    // French.
    "\x8C\x9C\xA3\xA7\xA8\xA9\xAE\xB0\xB2\xB5\xC8\xC9\xDB\xE0\xE2\xE3\xE6\xE7\xE8\xE9\xEA\xEB\xED\xEE\xEF\xF1\xF4\xF9\xFB",
    // German.
    "\xA9\xAB\xAE\xBB\xC4\xD6\xDC\xDF\xE0\xE3\xE4\xE7\xE9\xEB\xED\xF1\xF6\xFC",
    // Italian.
    "\xA9\xAE\xC8\xD9\xE0\xE3\xE7\xE8\xE9\xEB\xEC\xED\xF1\xF2\xF9",
    // Spanish.
    "\x99\xA1\xA9\xBF\xC1\xC9\xCD\xD3\xDA\xE1\xE7\xE9\xEB\xED\xF1\xF3\xFA",
    // Japanese: the rights notice and a name of the credits.
    "\xA9\xEB",
    // Korean: as English.
    "\x99\xA9\xE7\xEB\xF1"};
// ASCII characters that no font holds.
constexpr char MISSING_ASCII[] = "\\_`{}~";

// Rows that name the same thing in every language: digits, function keys and
// keys named by their printed letters, the arrow keys, the common button, the
// video-mode sizes, the subtitle, the persons and companies of the credits
// and one story exclamation.
constexpr int SAME_EVERYWHERE_ROWS[] = {
    0,   5,   6,   7,   8,   9,   12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  95,  96,  97,  98,  99,  101,
    105, 108, 113, 131, 133, 134, 136, 443, 487, 488, 489, 490, 761, 767, 769, 770,
    772, 774, 782, 784, 785, 786, 787, 788, 789, 790, 791, 792, 793, 794, 795, 796,
    797, 798, 799, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812,
    813, 814, 815, 816, 817, 818, 819, 820, 821, 822, 823, 824, 825, 826, 827, 1009};

// Languages that break a row into another number of parts than English.
struct PartsException {
    int number;
    int language;
    int parts;
};
constexpr PartsException PARTS_EXCEPTIONS[] = {
    {664, 1, 2},  {885, 2, 2},  {887, 2, 2},  {892, 3, 3},  {915, 1, 3},  {922, 2, 2},
    {922, 6, 2},  {932, 1, 1},  {940, 2, 2},  {942, 2, 2},  {944, 1, 2},  {945, 1, 2},
    {955, 6, 2},  {960, 1, 3},  {964, 4, 2},  {965, 2, 2},  {990, 6, 1},  {997, 1, 2},
    {1002, 3, 2}, {1025, 5, 3}, {1025, 6, 3}, {1026, 1, 3}, {1027, 1, 2}, {1027, 4, 2},
    {1028, 1, 2}, {1030, 1, 2}, {1031, 1, 2}, {1032, 1, 3}};

// Button words: the icon with two spaces before the word, or after it for
// the forward button. The Japanese cancel button is the word alone.
struct ButtonIcon {
    int number;
    char icon;
    bool iconFirst;
};
constexpr ButtonIcon BUTTON_ICONS[] = {
    {448, 0x09, true}, {449, 0x0A, false}, {450, 0x02, true}, {452, 0x0D, true}, {453, 0x02, true}};
constexpr int JAPANESE = 5;
constexpr int CANCEL = 450;

constexpr int FIRST_COUNTRY_ROW = 199;
constexpr int LAST_COUNTRY_ROW = 439;
constexpr size_t COUNTRY_NAME_MAX = 47;

// The widest caption part and bubble line each language may write, in bytes,
// for the two halves of the story; the large font draws a caption part on one
// line that is never wrapped.
constexpr int SECOND_HALF_OF_STORY = 965;
constexpr size_t CAPTION_PART_MAX[2][5] = {{35, 42, 43, 41, 43}, {34, 43, 44, 40, 45}};
constexpr size_t BUBBLE_LINE_MAX[2][5] = {{29, 44, 44, 44, 44}, {29, 37, 43, 38, 38}};

const char* const ALLOWED_CONVERSIONS[] = {"s", "d", ".0lf", ".1lf", ".2lf"};

template <typename T, size_t N>
bool contains(const T (&list)[N], T value) {
    return std::find(list, list + N, value) != list + N;
}

std::string describe(const char* format, unsigned value) {
    char buffer[96];
    snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string checkGlyphReference(int language, const std::string& text, size_t at) {
    if (!TextRules::hasCodePage(language)) return "glyph reference in a language without code page";
    if (at + 2 >= text.size()) return "glyph reference cut short";
    unsigned char high = text[at + 1];
    unsigned char low = text[at + 2];
    if (high < 0x80 || high > 0x85 || low < 0x80) return "malformed glyph reference";
    return "";
}

}  // namespace

bool TextRules::isReserved(int number) {
    return number == 460 || number == 580 || number == 581 || (number >= 1035 && number <= 1128);
}

bool TextRules::isFormat(int number) {
    return contains(FORMAT_ROWS, number);
}

bool TextRules::hasCodePage(int language) {
    return language >= FIRST_CODE_PAGE_LANGUAGE;
}

bool TextRules::isLanguageCharacter(int language, unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte < 0x80)
        return !std::char_traits<char>::find(MISSING_ASCII, 6, static_cast<char>(byte));
    const char* characters = LANGUAGE_CHARACTERS[language];
    return std::char_traits<char>::find(characters, std::char_traits<char>::length(characters),
                                        static_cast<char>(byte)) != nullptr;
}

int TextRules::expectedParts(int language, int number, int englishParts) {
    for (const PartsException& exception : PARTS_EXCEPTIONS)
        if (exception.number == number && exception.language == language) return exception.parts;
    return englishParts;
}

bool TextRules::parseConversions(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        const char* match = nullptr;
        for (const char* conversion : ALLOWED_CONVERSIONS)
            if (text.compare(at + 1, std::char_traits<char>::length(conversion), conversion) == 0)
                match = conversion;
        if (!match) return false;
        out.emplace_back(match);
    }
    return true;
}

int TextRules::partCount(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '|'));
}

std::string TextRules::checkText(int language, int number, const std::string& text) {
    if (isReserved(number)) return text.empty() ? "" : "reserved row holds a text";
    for (const std::string& error :
         {checkBytes(language, number, text), checkPercent(number, text), checkParts(number, text),
          checkFixedRow(language, number, text), checkButton(language, number, text),
          checkCountryName(language, number, text), checkLineLengths(language, number, text)})
        if (!error.empty()) return error;
    return "";
}

std::string TextRules::checkBytes(int language, int number, const std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        unsigned char byte = text[at];
        if (byte == GLYPH_ESCAPE) {
            std::string error = checkGlyphReference(language, text, at);
            if (!error.empty()) return error;
            at += 2;
        } else if (byte == MARKUP_ESCAPE || byte == 0x7F) {
            return describe("forbidden byte 0x%02X", byte);
        } else if (byte < 0x20) {
            if (!contains(ICON_BYTES, byte) || !contains(ICON_ROWS, number))
                return describe("control byte 0x%02X", byte);
        } else if (!isLanguageCharacter(language, byte)) {
            if (byte < 0x80) return describe("character '%c' that no font holds", byte);
            return describe("byte 0x%02X that the language does not use", byte);
        }
    }
    return "";
}

std::string TextRules::checkPercent(int number, const std::string& text) {
    if (isFormat(number)) {
        std::vector<std::string> conversions;
        if (!parseConversions(text, conversions)) return "percent sign that starts no conversion";
        return conversions.empty() ? "format row without conversion" : "";
    }
    if (text.find('%') != std::string::npos && !contains(PERCENT_ROWS, number))
        return "percent sign in a row that may not hold one";
    return "";
}

std::string TextRules::checkParts(int number, const std::string& text) {
    int parts = partCount(text);
    if (number == CHANGE_LANGUAGE_TEXT) return parts == 2 ? "" : "message needs exactly two lines";
    if (number == NET_GAMES_UNAVAILABLE)
        return parts >= 2 && parts <= 3 ? "" : "message needs two or three lines";
    if (number < FIRST_STORY_ROW || number > LAST_STORY_ROW)
        return parts == 1 ? "" : "line break in a one-line text";
    if (contains(BUBBLE_ROWS, number)) return "";
    int maxParts = NARRATOR_LINES;
    if (contains(SINGLE_LINE_STORY_ROWS, number) || number == CAPTION_FROM_LINE_2) maxParts = 1;
    if (number == CAPTION_FROM_LINE_3) maxParts = 2;
    return parts <= maxParts ? "" : describe("caption of more than %u lines", maxParts);
}

std::string TextRules::checkFixedRow(int language, int number, const std::string& text) {
    bool codePage = language >= FIRST_CODE_PAGE_LANGUAGE;
    switch (number) {
        case 0:
        case 9:
            return text.empty() ? "" : "row must be empty";
        case 1:
            return text.empty() ? "language without a name" : "";
        case 2:
            if (codePage == text.empty())
                return "code page must be named by exactly the code-page languages";
            return "";
        case 3:
        case 4:
            return text.size() == 1 ? "" : "separator must be one byte";
        case 5:
        case 6:
        case 7:
        case 8:
            return text == " " ? "" : "placeholder must be one space";
        default:
            return "";
    }
}

std::string TextRules::checkButton(int language, int number, const std::string& text) {
    for (const ButtonIcon& button : BUTTON_ICONS) {
        if (button.number != number) continue;
        if (language == JAPANESE && number == CANCEL)
            return text.find(button.icon) == std::string::npos ? "" : "button word without icon";
        std::string mark = button.iconFirst ? std::string(1, button.icon) + "  "
                                            : "  " + std::string(1, button.icon);
        size_t at = button.iconFirst ? 0 : text.size() - std::min(text.size(), mark.size());
        if (text.size() <= mark.size() || text.compare(at, mark.size(), mark) != 0)
            return "button word needs its icon and two spaces";
    }
    return "";
}

std::string TextRules::checkCountryName(int language, int number, const std::string& text) {
    if (number < FIRST_COUNTRY_ROW || number > LAST_COUNTRY_ROW) return "";
    if (text.empty()) return "country without a name";
    if (language < FIRST_CODE_PAGE_LANGUAGE)
        return language == 0 || text.size() <= COUNTRY_NAME_MAX ? "" : "country name too long";
    if (text.find(GLYPH_ESCAPE) == std::string::npos) return "country name without a glyph";
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == static_cast<char>(GLYPH_ESCAPE))
            at += 2;
        else if (text[at] != ' ' && text[at] != '/')
            return "country name with a character other than a glyph, space or slash";
    }
    return "";
}

std::string TextRules::checkLineLengths(int language, int number, const std::string& text) {
    if (language >= FIRST_CODE_PAGE_LANGUAGE || number < FIRST_STORY_ROW || number > LAST_STORY_ROW)
        return "";
    bool bubble = contains(BUBBLE_ROWS, number);
    // A bubble wraps a text without a bar itself; only its written lines count.
    if (bubble && partCount(text) == 1) return "";
    int half = number >= SECOND_HALF_OF_STORY ? 1 : 0;
    size_t limit = bubble ? BUBBLE_LINE_MAX[half][language] : CAPTION_PART_MAX[half][language];
    size_t start = 0;
    for (size_t bar = text.find('|'); start <= text.size(); bar = text.find('|', start)) {
        size_t end = bar == std::string::npos ? text.size() : bar;
        if (end - start > limit)
            return describe("line wider than %u bytes", static_cast<unsigned>(limit));
        start = end + 1;
    }
    return "";
}

std::string TextRules::checkRow(int number, const std::vector<std::string>& texts) {
    for (const std::string& error :
         {checkSameEverywhere(number, texts), checkPartCounts(number, texts)})
        if (!error.empty()) return error;
    if (!isFormat(number)) return "";
    std::vector<std::string> reference;
    std::vector<std::string> conversions;
    parseConversions(texts.at(0), reference);
    for (size_t language = 1; language < texts.size(); ++language) {
        parseConversions(texts[language], conversions);
        if (conversions != reference)
            return describe("language %u has other conversions than English", language);
    }
    return "";
}

std::string TextRules::checkSameEverywhere(int number, const std::vector<std::string>& texts) {
    if (!contains(SAME_EVERYWHERE_ROWS, number)) return "";
    for (size_t language = 1; language < texts.size(); ++language)
        if (texts[language] != texts[0])
            return describe("language %u differs from English in a row that may not", language);
    return "";
}

std::string TextRules::checkPartCounts(int number, const std::vector<std::string>& texts) {
    bool story = number >= FIRST_STORY_ROW && number <= LAST_STORY_ROW;
    if (!story && number != NET_GAMES_UNAVAILABLE) return "";
    int english = partCount(texts.at(0));
    for (size_t language = 1; language < texts.size(); ++language) {
        int expected = expectedParts(static_cast<int>(language), number, english);
        if (partCount(texts[language]) != expected)
            return "language " + std::to_string(language) + " needs " + std::to_string(expected) +
                   " parts";
    }
    return "";
}
