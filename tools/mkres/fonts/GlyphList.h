#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkfonts {

// The characters of a code page that need glyphs, in the order of their
// glyph numbers, as the language build lists them: one character a line in
// UTF-8.
class GlyphList {
public:
    // Throws std::runtime_error for a file that cannot be read or a line that
    // is not exactly one character.
    static std::vector<uint32_t> read(const std::string& path);
    // The list of a language with a code page, from the language build's
    // folder; empty for a language without one.
    static std::vector<uint32_t> ofLanguage(int language);
    // The language's code page (its folder and archive suffix), "" for none.
    // A language outside the table throws std::out_of_range.
    static std::string codePageOf(int language);
};

}  // namespace mkfonts
