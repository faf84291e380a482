#pragma once

#include "fonts/GlyphImage.h"

namespace mkfonts {

// Turns glyph images into the cells of one font's pages. The font draws every
// glyph with its cell's top-left corner at the pen, so the cells of letters
// share one height and one baseline: cellTop rows of the cell lie above the
// baseline, the rest below it. Accent cells alone are cut to their ink, since
// the font places them above the letters by their own height.
class CellLayout {
public:
    // padding: transparent columns left and right of the ink.
    CellLayout(int cellTop, int cellHeight, int padLeft, int padRight);

    int cellHeight() const { return _cellHeight; }

    // A letter's cell: the ink with its padding, the full cell height. A glyph
    // without ink (a blank) is as wide as its advance. Ink reaching outside
    // the cell's rows is a fault of the chosen metrics: std::logic_error.
    GlyphImage letter(const GlyphImage& glyph) const;
    // An accent's cell: the ink with its padding, as high as the ink.
    GlyphImage accent(const GlyphImage& glyph) const;
    // A cell as wide as the glyph's advance (and its ink, if that reaches
    // farther), the ink at its place against the pen: the even rhythm that
    // the ideographs and syllables of the code pages are designed for.
    // inset widens the advance on both sides, for outlined glyphs.
    GlyphImage fullWidth(const GlyphImage& glyph, int inset) const;
    // A transparent cell of one pixel for a symbol that the page only counts.
    static GlyphImage placeholder(uint8_t clearGrey);

private:
    GlyphImage blankCell(int width, uint8_t clearGrey) const;
    int inkRow(const GlyphImage& glyph) const;

    int _cellTop;
    int _cellHeight;
    int _padLeft;
    int _padRight;
};

}  // namespace mkfonts
