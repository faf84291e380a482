#include "fonts/GlyphList.h"

#include <fstream>
#include <stdexcept>

#include "fonts/FontFiles.h"
#include "language/BuiltinTexts.h"
#include "language/TextIds.h"

namespace mkfonts {

namespace {

// The language text files by slot, as the language build names them.
constexpr const char* kLanguageStems[LANGUAGE_MAX] = {"en", "fr", "de", "it", "es", "ja", "ko"};
constexpr size_t kLongestLine = 4;

// The one character of a line, or 0 when the line is not one UTF-8
// character.
uint32_t decodeLine(const std::string& line) {
    if (line.empty() || line.size() > kLongestLine) return 0;
    const uint8_t lead = uint8_t(line[0]);
    const size_t extra = lead < 0x80    ? 0
                         : lead >= 0xF0 ? 3
                         : lead >= 0xE0 ? 2
                         : lead >= 0xC0 ? 1
                                        : 9;
    if (line.size() != extra + 1) return 0;
    uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (size_t i = 1; i <= extra; ++i) {
        const uint8_t next = uint8_t(line[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    return code;
}

}  // namespace

std::vector<uint32_t> GlyphList::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the glyph list");
    std::vector<uint32_t> characters;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const uint32_t code = decodeLine(line);
        if (code == 0)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not one character");
        characters.push_back(code);
    }
    return characters;
}

std::string GlyphList::codePageOf(int language) {
    if (language < 0 || language >= LANGUAGE_MAX)
        throw std::out_of_range("no language " + std::to_string(language));
    return builtinTexts[language * TEXT_MAX + TEXT_LANGUAGECODEPAGE];
}

// A list whose length differs from the count compiled into the program is
// left over from another build of the texts.
std::vector<uint32_t> GlyphList::ofLanguage(int language) {
    if (codePageOf(language).empty()) return {};
    const std::string path =
        FontFiles::glyphListFolder() + "/glyphs_" + kLanguageStems[language] + ".txt";
    std::vector<uint32_t> characters = read(path);
    if (int(characters.size()) != codePageGlyphCounts[language])
        throw std::runtime_error(path + ": " + std::to_string(characters.size()) +
                                 " characters, but the texts name " +
                                 std::to_string(codePageGlyphCounts[language]));
    return characters;
}

}  // namespace mkfonts
