// Turns the language text files (UTF-8, one row a line) into the program's
// byte strings: a source file with the table of every language's texts in its
// code page and a header with one constant per text identifier. Any character
// that the code page cannot hold, any row out of order and any text that
// breaks the table's byte rules stops the build with the file and line.
//
//   textconv OUT.cpp OUT.h GLYPHDIR en.txt fr.txt de.txt it.txt es.txt ja.txt ko.txt
//
// A row reads: number, identifier ("-" for a reserved row), then the text
// between the first and the last double quote of the line. Inside the text,
// {name} writes an icon byte; lines that start with "#" are comments.
//
// A row of a translation (every file after the English one) carries, between
// its identifier and its text, the English text it translates as eight
// lowercase hex digits: zlib's CRC-32 of that English row's UTF-8 text as
// stored between its quotes. When an English row changes, every translation
// still pointing at the old text stops the build, all of them named at once,
// so that no language keeps reading what English no longer says.
//
// The languages with a code page of their own (Japanese, Korean) keep ASCII
// and their few Windows-1252 characters as single bytes. Every other
// character becomes a glyph reference: the characters are numbered in the
// order in which they first occur, row by row, and GLYPHDIR/glyphs_NAME.txt
// (NAME being the text file's name without extension) lists them in that
// order, one a line in UTF-8, for the font pages that draw them.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "language/TextRules.h"

namespace {

struct Row {
    std::string identifier;
    std::string bytes;
    // In English the CRC-32 of the row's text, in a translation the CRC-32 of
    // the English text it translates.
    uint32_t englishHash = 0;
    int lineNumber = 0;
};

using Table = std::vector<Row>;

// The characters of one code-page language that need glyphs, numbered in the
// order of their first use.
struct Glyphs {
    std::map<uint32_t, int> numbers;
    std::vector<uint32_t> characters;

    int numberOf(uint32_t code) {
        auto inserted = numbers.emplace(code, static_cast<int>(characters.size()));
        if (inserted.second) characters.push_back(code);
        return inserted.first->second;
    }
};

class ConversionError {
public:
    explicit ConversionError(std::string message) : text(std::move(message)) {}
    std::string text;
};

const std::map<std::string, char> ICON_NAMES = {{"cancel", 0x02}, {"left", 0x03}, {"right", 0x04},
                                                {"up", 0x05},     {"down", 0x06}, {"back", 0x09},
                                                {"next", 0x0A},   {"help", 0x0D}};

// Windows-1252 bytes 0x80 to 0x9F; the other bytes above 0x9F equal their
// code points.
const std::map<uint32_t, unsigned char> CP1252_EXTRA = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

constexpr int GLYPH_COUNT = 768;

// Reads one UTF-8 character starting at `at`, moving `at` past it.
uint32_t decodeUtf8(const std::string& text, size_t& at) {
    unsigned char lead = text[at++];
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) throw ConversionError("invalid UTF-8");
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            throw ConversionError("invalid UTF-8");
        code = code << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// The Windows-1252 byte of a character, or 0 when the code page has none.
unsigned char cp1252Byte(uint32_t code) {
    if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF)) return code;
    auto found = CP1252_EXTRA.find(code);
    return found == CP1252_EXTRA.end() ? 0 : found->second;
}

// A glyph number past the code page's end is written as glyph 0: the table
// then fails as a whole, with the count, before anything is written.
void appendGlyph(int glyph, std::string& out) {
    if (glyph >= GLYPH_COUNT) glyph = 0;
    out += '\x1F';
    out += static_cast<char>(0x80 + glyph / 128);
    out += static_cast<char>(0x80 + glyph % 128);
}

// Writes one character: as its own byte where the language writes it so, as
// a glyph reference in a code-page language, and as an error otherwise.
void appendCharacter(uint32_t code, int language, Glyphs* glyphs, std::string& out) {
    unsigned char byte = cp1252Byte(code);
    if (code < 0x80 || (byte != 0 && (!glyphs || TextRules::isLanguageCharacter(language, byte)))) {
        out += static_cast<char>(code < 0x80 ? code : byte);
    } else if (glyphs) {
        appendGlyph(glyphs->numberOf(code), out);
    } else {
        char name[32];
        snprintf(name, sizeof name, "U+%04X", code);
        throw ConversionError(std::string("character ") + name + " is not in the code page");
    }
}

void appendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    int extra = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    static const unsigned char LEADS[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(LEADS[extra] | (code >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i)
        out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
}

// Writes the byte that `{name}` stands for; `at` is just past the brace.
void appendEscape(const std::string& text, size_t& at, std::string& out) {
    size_t close = text.find('}', at);
    if (close == std::string::npos) throw ConversionError("unclosed {");
    std::string name = text.substr(at, close - at);
    at = close + 1;
    auto icon = ICON_NAMES.find(name);
    if (icon == ICON_NAMES.end()) throw ConversionError("unknown escape {" + name + "}");
    out += icon->second;
}

std::string encodeText(const std::string& text, int language, Glyphs* glyphs) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '{') {
            appendEscape(text, ++at, out);
        } else if (text[at] == '}') {
            throw ConversionError("} without {");
        } else {
            appendCharacter(decodeUtf8(text, at), language, glyphs, out);
        }
    }
    return out;
}

bool isIdentifier(const std::string& name) {
    if (name.size() < 2 || name.size() > 31) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

uint32_t textHash(const std::string& text) {
    return crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
}

std::string hashText(uint32_t hash) {
    char digits[9];
    snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}

// The English hash that a translated row records: exactly eight lowercase hex
// digits, so that every row writes it one way.
uint32_t parseHash(const std::string& field) {
    if (field.size() != 8 || field.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw ConversionError("row without the hash of its English text before the text");
    return static_cast<uint32_t>(std::stoul(field, nullptr, 16));
}

Row parseRow(const std::string& line, int expectedNumber, int language, Glyphs* glyphs) {
    std::istringstream fields(line);
    int number = -1;
    Row row;
    fields >> number >> row.identifier;
    if (number != expectedNumber)
        throw ConversionError("expected row " + std::to_string(expectedNumber));
    bool reserved = TextRules::isReserved(number);
    if (reserved != (row.identifier == "-"))
        throw ConversionError(reserved ? "reserved row with an identifier"
                                       : "row without identifier");
    if (!reserved && !isIdentifier(row.identifier)) throw ConversionError("bad identifier");
    if (reserved) row.identifier.clear();
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (open == std::string::npos || close == open) throw ConversionError("text must be quoted");
    if (line.find_first_not_of(" \t", close + 1) != std::string::npos)
        throw ConversionError("characters after the text");
    std::string text = line.substr(open + 1, close - open - 1);
    if (language == 0) {
        row.englishHash = textHash(text);
    } else {
        std::string hash;
        fields >> hash;
        row.englishHash = parseHash(hash);
    }
    row.bytes = encodeText(text, language, glyphs);
    return row;
}

Table readTable(const std::string& path, int language, Glyphs* glyphs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConversionError(path + ": cannot open");
    Table table;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (line.empty() || line[0] == '#') continue;
        try {
            table.push_back(parseRow(line, static_cast<int>(table.size()), language, glyphs));
            table.back().lineNumber = lineNumber;
        } catch (const ConversionError& error) {
            throw ConversionError(path + ":" + std::to_string(lineNumber) + ": " + error.text);
        }
    }
    if (table.size() != TEXT_MAX) throw ConversionError(path + ": rows missing at the end");
    if (glyphs && glyphs->characters.size() > GLYPH_COUNT)
        throw ConversionError(path + ": the texts use " +
                              std::to_string(glyphs->characters.size()) +
                              " distinct characters that need glyphs, but a code page holds " +
                              std::to_string(GLYPH_COUNT));
    return table;
}

// Every translated row whose English text changed since it was translated,
// one line each, in the order of the files and rows.
void checkTranslationsCurrent(const std::vector<Table>& tables,
                              const std::vector<std::string>& paths) {
    std::string stale;
    for (int language = 1; language < LANGUAGE_MAX; ++language) {
        for (int number = 0; number < TEXT_MAX; ++number) {
            const Row& english = tables[0][number];
            const Row& row = tables[language][number];
            if (row.englishHash == english.englishHash) continue;
            char label[8];
            snprintf(label, sizeof label, "%04d", number);
            stale += paths[language] + ":" + std::to_string(row.lineNumber) + ": row " + label +
                     " " + (english.identifier.empty() ? "-" : english.identifier) +
                     " translates an older English text (" + hashText(row.englishHash) +
                     ", English is now " + hashText(english.englishHash) + ")\n";
        }
    }
    if (!stale.empty())
        throw ConversionError(
            "translations of English texts that have changed:\n" + stale +
            "Translate each row again from its current English text, then write the English "
            "hash given above in place of the old one.");
}

void checkTables(const std::vector<Table>& tables, const std::vector<std::string>& paths) {
    std::map<std::string, int> seen;
    for (int number = 0; number < TEXT_MAX; ++number) {
        const std::string& identifier = tables[0][number].identifier;
        if (!identifier.empty() && !seen.emplace(identifier, number).second)
            throw ConversionError("identifier " + identifier + " used twice");
        std::vector<std::string> texts;
        for (int language = 0; language < LANGUAGE_MAX; ++language) {
            const Row& row = tables[language][number];
            std::string where = paths[language] + ": row " + std::to_string(number) + ": ";
            if (row.identifier != identifier)
                throw ConversionError(where + "identifier differs from the first file");
            std::string error = TextRules::checkText(language, number, row.bytes);
            if (!error.empty()) throw ConversionError(where + error);
            texts.push_back(row.bytes);
        }
        std::string error = TextRules::checkRow(number, texts);
        if (!error.empty()) throw ConversionError("row " + std::to_string(number) + ": " + error);
    }
}

// A C string literal: octal escapes of three digits leave no doubt where an
// escape ends.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\' || c == '?') {
            char escape[8];
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) throw ConversionError(path + ": cannot write");
}

std::string sourceFile(const std::vector<Table>& tables, const std::vector<Glyphs>& glyphs) {
    std::string out =
        "// Generated by textconv from the language text files. Do not edit.\n"
        "#include \"language/BuiltinTexts.h\"\n\n"
        "const char* const textIdentifiers[TEXT_MAX] = {\n";
    for (const Row& row : tables[0])
        out += "    " + (row.identifier.empty() ? "nullptr" : literal(row.identifier)) + ",\n";
    out += "};\n\nconst char* const builtinTexts[LANGUAGE_MAX * TEXT_MAX] = {\n";
    for (const Table& table : tables)
        for (const Row& row : table) out += "    " + literal(row.bytes) + ",\n";
    out += "};\n\nconst int codePageGlyphCounts[LANGUAGE_MAX] = {";
    for (const Glyphs& language : glyphs)
        out +=
            std::to_string(language.characters.size()) + (&language == &glyphs.back() ? "" : ", ");
    return out + "};\n";
}

std::string headerFile(const Table& english) {
    std::string out =
        "// Generated by textconv from the language text files. Do not edit.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        "// The number of a language text, 0 to 1249.\n"
        "using TextId = int32_t;\n\n";
    for (size_t number = 0; number < english.size(); ++number)
        if (!english[number].identifier.empty())
            out += "constexpr TextId TEXT_" + english[number].identifier + " = " +
                   std::to_string(number) + ";\n";
    return out;
}

std::string glyphList(const Glyphs& glyphs) {
    std::string out;
    for (uint32_t code : glyphs.characters) {
        appendUtf8(code, out);
        out += '\n';
    }
    return out;
}

std::string fileStem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 + LANGUAGE_MAX) {
        std::cerr << "usage: textconv OUT.cpp OUT.h GLYPHDIR and one text file per language\n";
        return 2;
    }
    try {
        std::vector<std::string> paths(argv + 4, argv + argc);
        std::vector<Table> tables;
        std::vector<Glyphs> glyphs(LANGUAGE_MAX);
        for (int language = 0; language < LANGUAGE_MAX; ++language) {
            Glyphs* codePage = TextRules::hasCodePage(language) ? &glyphs[language] : nullptr;
            tables.push_back(readTable(paths[language], language, codePage));
        }
        checkTranslationsCurrent(tables, paths);
        checkTables(tables, paths);
        writeFile(argv[1], sourceFile(tables, glyphs));
        writeFile(argv[2], headerFile(tables[0]));
        for (int language = 0; language < LANGUAGE_MAX; ++language)
            if (TextRules::hasCodePage(language))
                writeFile(std::string(argv[3]) + "/glyphs_" + fileStem(paths[language]) + ".txt",
                          glyphList(glyphs[language]));
    } catch (const ConversionError& error) {
        std::cerr << "textconv: " << error.text << "\n";
        return 1;
    }
    return 0;
}
