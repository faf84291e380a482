/*
 * Makes a transparent cell for a glyph and pastes its image in, choosing the width by the kind of
 * cell. letter and fullWidth both take the row from inkRow, which keeps their baselines level;
 * accent pastes at row 0 and skips that check.
 */
#include "fonts/CellLayout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mkfonts {

CellLayout::CellLayout(int cellTop, int cellHeight, int padLeft, int padRight)
    : _cellTop(cellTop), _cellHeight(cellHeight), _padLeft(padLeft), _padRight(padRight) {}

GlyphImage CellLayout::blankCell(int width, uint8_t clearGrey) const {
    // At least one column, even for a blank with no advance.
    return GlyphImage(std::max(width, 1), _cellHeight, clearGrey);
}

int CellLayout::inkRow(const GlyphImage& glyph) const {
    // With a cellTop of 12, a glyph whose top is 9 starts at row 3.
    const int row = _cellTop - glyph.top;
    if (row < 0 || row + glyph.height > _cellHeight)
        throw std::logic_error("a glyph reaches outside its cell: ink rows " + std::to_string(row) +
                               " to " + std::to_string(row + glyph.height) + " of " +
                               std::to_string(_cellHeight));
    return row;
}

GlyphImage CellLayout::letter(const GlyphImage& glyph) const {
    if (glyph.width == 0) return blankCell(glyph.advance, glyph.clearGrey);
    GlyphImage cell = blankCell(glyph.width + _padLeft + _padRight, glyph.clearGrey);
    cell.paste(glyph, _padLeft, inkRow(glyph));
    return cell;
}

GlyphImage CellLayout::accent(const GlyphImage& glyph) const {
    GlyphImage cell(glyph.width + _padLeft + _padRight, glyph.height, glyph.clearGrey);
    cell.paste(glyph, _padLeft, 0);
    return cell;
}

GlyphImage CellLayout::fullWidth(const GlyphImage& glyph, int inset) const {
    if (glyph.width == 0) return blankCell(glyph.advance + 2 * inset, glyph.clearGrey);
    // from and to are measured from the pen. With advance 10, inset 1, left -2 and width 14 they
    // are -2 and 12, so the cell is 14 wide and the ink starts in column 0.
    const int from = std::min(-inset, glyph.left);
    const int to = std::max(glyph.advance + inset, glyph.left + glyph.width);
    GlyphImage cell = blankCell(to - from, glyph.clearGrey);
    cell.paste(glyph, glyph.left - from, inkRow(glyph));
    return cell;
}

GlyphImage CellLayout::placeholder(uint8_t clearGrey) {
    return GlyphImage(1, 1, clearGrey);
}

}  // namespace mkfonts
