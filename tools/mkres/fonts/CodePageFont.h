#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontImage.h"
#include "fonts/WesternFont.h"

namespace mkfonts {

// The glyphs of one code page (Japanese or Korean) for one of the four fonts
// that have code-page pages: one cell per listed character, in list order,
// which the program gives to the symbols from 256 on. The cells are as high
// as the Western font's, and the glyphs are sized to fill them, so that a
// line mixing both scripts keeps one height.
class CodePageFont {
public:
    // Throws std::invalid_argument for a code page without a font, and
    // std::runtime_error for a character the font cannot draw.
    CodePageFont(const WesternFont& western, const std::string& codePage,
                 const std::vector<uint32_t>& characters);

    // The family's pages, "gfx/font/CODEPAGE/font-NAME-N.tga" from N = 1.
    std::vector<FontImage> pages() const;

    // The font file that draws a code page's characters.
    static std::string fontFileOf(const std::string& codePage, bool bBold);

private:
    std::vector<GlyphImage> renderAll(int pixelSize) const;

    const WesternFont& _western;
    std::string _codePage;
    std::vector<uint32_t> _characters;
    std::string _fontFile;
    std::vector<GlyphImage> _cells;
};

}  // namespace mkfonts
