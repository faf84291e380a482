#include "TextRules.h"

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

// Characters above 0x7F that the fonts draw: those of the five Latin
// languages together, in Windows-1252.
constexpr unsigned char HIGH_CHARACTERS[] = {
    0x8C, 0x99, 0x9C, 0xA1, 0xA3, 0xA7, 0xA8, 0xA9, 0xAB, 0xAE, 0xB0, 0xB2, 0xB5,
    0xBB, 0xBF, 0xC1, 0xC4, 0xC8, 0xC9, 0xCD, 0xD3, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC,
    0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xF1, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC};
// ASCII characters that no font holds.
constexpr char MISSING_ASCII[] = "\\_`{}~";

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
    if (language < FIRST_CODE_PAGE_LANGUAGE)
        return "glyph reference in a language without code page";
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
          checkFixedRow(language, number, text)})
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
        } else if (byte < 0x80) {
            if (std::char_traits<char>::find(MISSING_ASCII, 6, static_cast<char>(byte)))
                return describe("character '%c' that no font holds", byte);
        } else if (!contains(HIGH_CHARACTERS, byte)) {
            return describe("byte 0x%02X that no font holds", byte);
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

std::string TextRules::checkRow(int number, const std::vector<std::string>& texts) {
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
