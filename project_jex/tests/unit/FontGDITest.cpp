/*
 * Checks the built-in bitmap font against tables of expected values: glyph widths, the bit layout
 * of the rows, the glyph shared by high bytes, and the conversion from screen pixels to raster
 * units. Glyphs come from FontGDI::glyphFor as references, and rasterPosition hands its two
 * results back through reference arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "gfx/FontGDI.h"

namespace {

int widthOf(uint8_t c) {
    return FontGDI::glyphFor(c).width;
}

TEST(FontGDITest, GlyphWidthsFollowTheTable) {
    const struct {
        const char* characters;
        int width;
    } table[] = {
        {"!.:Ii|", 1},
        {" '(),;[]`fjlt", 2},
        {"\"+-=?_{}0123456789ABCDEFGHJLOPRSTUVXYZabcdeghknoprsuvxyz", 3},
        {"<>@KNQq~", 4},
        {"#$%&*/MW\\^mw", 5},
    };
    int covered = 0;
    for (const auto& row : table) {
        for (const char* c = row.characters; *c; ++c, ++covered) {
            EXPECT_EQ(widthOf(static_cast<uint8_t>(*c)), row.width) << *c;
        }
    }
    // Printable ASCII runs from 32 to 126, which is 95 characters, so a character left out of the
    // table changes the count.
    EXPECT_EQ(covered, 95);
    EXPECT_EQ(widthOf(127), 4);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(widthOf(static_cast<uint8_t>(c)), 1) << c;
}

// The rows of a glyph from the top, "#" for a set pixel.
std::string picture(uint8_t c) {
    const FontGDI::Glyph& glyph = FontGDI::glyphFor(c);
    std::string text;
    for (int row = FontGDI::GLYPH_ROWS - 1; row >= 0; --row) {
        // Bit 7 is the leftmost pixel: a row of 0xA0 is 10100000 in binary, so a width of 3 gives
        // "#.#".
        for (int x = 0; x < glyph.width; ++x) text += (glyph.rows[row] & (0x80 >> x)) ? '#' : '.';
        text += '/';
    }
    return text;
}

TEST(FontGDITest, GlyphsAreStoredBottomRowFirstWithTheLeftPixelHigh) {
    EXPECT_EQ(picture('A'), ".#./#.#/#.#/###/#.#/#.#/#.#/.../.../");
    EXPECT_EQ(FontGDI::glyphFor('A').rows[2], 0xA0);
    EXPECT_EQ(FontGDI::glyphFor('A').rows[8], 0x40);
    // Descenders use the two bottom rows.
    EXPECT_NE(FontGDI::glyphFor('g').rows[0], 0);
    EXPECT_EQ(picture('\t'), "././././#/././././");
}

TEST(FontGDITest, BytesAbove127ShowTheHouse) {
    EXPECT_EQ(&FontGDI::glyphFor(200), &FontGDI::glyphFor(127));
    EXPECT_EQ(&FontGDI::glyphFor(128), &FontGDI::glyphFor(127));
}

TEST(FontGDITest, RasterPositionIsTheCellBottomLeftInFieldOfViewUnits) {
    const struct {
        int x, y, screenWidth, screenHeight, rasterX, rasterY;
    } table[] = {
        {0, 0, 800, 600, -400, 291},
        {0, 0, 1024, 768, -400, 292},
        {8, 578, 800, 600, -392, -287},
    };
    for (const auto& c : table) {
        int rx = 0;
        int ry = 0;
        // The origin is the screen centre with y pointing up. At 800 by 600, y 578 and a cell 9
        // pixels high give 300 - 587 = -287; at 768 lines the cell shrinks to about 7.03 units,
        // and 292.97 is cut to 292.
        FontGDI::rasterPosition(c.x, c.y, c.screenWidth, c.screenHeight, 800, 600, rx, ry);
        EXPECT_EQ(rx, c.rasterX);
        EXPECT_EQ(ry, c.rasterY);
    }
}

}  // namespace
