#pragma once

#include <memory>
#include <vector>

#include "fonts/CellLayout.h"
#include "fonts/FontImage.h"
#include "fonts/FontStyle.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/GlyphImage.h"

namespace mkfonts {

// One of the five fonts over the Western symbols: a cell for every symbol
// from the style's first symbol to 255, in symbol order.
//
// Symbols that show a character get its glyph; the icon bytes get their key
// caps; 127 is a dotless i. In a font that the program composes, the cells of
// the composed letters hold their base letter (the program replaces them
// with base and accent, and only checks the large font before it does), and
// the accents are cut to their ink, so that the program can stand them on
// the letters. Every other symbol, the space among them, gets a transparent
// cell of one pixel, since the cells are counted, not named.
class WesternFont {
public:
    // Throws std::runtime_error when a symbol of the checked languages'
    // texts would get no glyph.
    explicit WesternFont(const FontStyle& style);

    const FontStyle& style() const { return _style; }
    // The cell geometry of the font's letters: the code-page pages use it too,
    // so that their glyphs line up with the Western ones.
    const CellLayout& layout() const { return *_layout; }
    // The page, or the numbered pages, with their paths in the archive.
    std::vector<FontImage> pages() const;

private:
    enum class Kind { PLACEHOLDER, LETTER, ACCENT };
    struct Symbol {
        Kind kind = Kind::PLACEHOLDER;
        GlyphImage image;
    };

    GlyphImage ink(const GlyphBitmap& glyph) const;
    Symbol symbolGlyph(int symbol, const FreeTypeFace& signFace) const;
    void chooseLayout();
    void checkUsedSymbols() const;
    std::vector<GlyphImage> cells() const;

    FontStyle _style;
    FreeTypeFace _face;
    std::vector<Symbol> _symbols;
    std::unique_ptr<CellLayout> _layout;
    // Rows of the capitals and of the small letters above the baseline.
    int _capTop = 0;
    int _xTop = 0;
};

}  // namespace mkfonts
