/*
 * Renders a code page's characters to fit the cell height of a given western font, then packs them
 * into page images. The constructor does the costly work: it searches for the size, measures the
 * glyphs and stores the cells, and pages only names and packs those. Cells keep the order of the
 * characters passed in.
 */
#include "fonts/CodePageFont.h"

#include <algorithm>
#include <stdexcept>

#include "fonts/FontFiles.h"
#include "fonts/PagePacker.h"

namespace mkfonts {

namespace {

// Pages no larger than this are safe on every graphics device.
constexpr int kLargestPage = 512;
constexpr int kSmallestSize = 6;

// Rows needed above and below the baseline over a whole set of glyphs. The two maxima may come
// from different glyphs, so the height can exceed that of the tallest one.
struct Extent {
    int top = 0;
    int depth = 0;
    int height() const { return top + depth; }
};

Extent extentOf(const std::vector<GlyphImage>& glyphs) {
    Extent extent;
    for (const GlyphImage& glyph : glyphs) {
        // A blank has no ink, so it must not affect the size.
        if (glyph.width == 0) continue;
        extent.top = std::max(extent.top, glyph.top);
        extent.depth = std::max(extent.depth, glyph.height - glyph.top);
    }
    return extent;
}

}  // namespace

// Bold changes only the Korean file. An unknown code page throws while the constructor is still
// setting up its members.
std::string CodePageFont::fontFileOf(const std::string& codePage, bool bBold) {
    if (codePage == "Japanese") return FontFiles::japanese();
    if (codePage == "Korean") return bBold ? FontFiles::koreanBold() : FontFiles::korean();
    throw std::invalid_argument("no font for the code page \"" + codePage + "\"");
}

// The size starts at the cell's height and shrinks until the tallest and the
// deepest glyph fit together; the glyphs are then centred in the cell.
CodePageFont::CodePageFont(const WesternFont& western, const std::string& codePage,
                           const std::vector<uint32_t>& characters)
    : _western(western),
      _codePage(codePage),
      _characters(characters),
      _fontFile(fontFileOf(codePage, western.style().bold && western.style().pixelSize > 12)) {
    const int cellHeight = western.layout().cellHeight();
    std::vector<GlyphImage> glyphs;
    Extent extent;
    for (int pixelSize = cellHeight; pixelSize >= kSmallestSize; --pixelSize) {
        glyphs = renderAll(pixelSize);
        extent = extentOf(glyphs);
        // If no size fits, the last glyphs rendered stay and fullWidth throws for the one that
        // sticks out.
        if (extent.height() <= cellHeight) break;
        // Near the fitting size at once, then one pixel at a time.
        const int estimate = pixelSize * cellHeight / std::max(extent.height(), 1);
        // The loop's own decrement follows, hence the + 1: at size 20 in a cell of 20, an extent
        // of 26 gives an estimate of 15, pixelSize becomes 16 and the next pass tries 15.
        if (estimate < pixelSize - 1) pixelSize = estimate + 1;
    }
    const int inset = western.style().outlined ? 1 : 0;
    // With a cell of 20, a top of 14 and a depth of 3, the spare 3 rows halve to 1, so the
    // baseline lies 15 rows down, with one free row above and two below.
    const CellLayout layout(extent.top + (cellHeight - extent.height()) / 2, cellHeight, 0, 0);
    for (const GlyphImage& glyph : glyphs) _cells.push_back(layout.fullWidth(glyph, inset));
}

std::vector<GlyphImage> CodePageFont::renderAll(int pixelSize) const {
    // A face is opened for one pixel size, so each size tried needs its own.
    const FreeTypeFace face(_fontFile, pixelSize);
    std::vector<GlyphImage> glyphs;
    glyphs.reserve(_characters.size());
    for (uint32_t character : _characters) {
        const GlyphBitmap glyph = face.render(character);
        glyphs.push_back(_western.style().outlined ? GlyphImage::outlined(glyph)
                                                   : GlyphImage::white(glyph));
    }
    return glyphs;
}

std::vector<FontImage> CodePageFont::pages() const {
    const std::string stem = "gfx/font/" + _codePage + "/font-" + _western.style().name + "-";
    return PagePacker::packPages([&](int page) { return stem + std::to_string(page) + ".tga"; },
                                 _cells, kLargestPage);
}

}  // namespace mkfonts
