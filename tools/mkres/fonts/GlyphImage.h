#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/GlyphBitmap.h"

namespace mkfonts {

// A glyph as a font page shows it: RGBA pixels (rows top first, colour not
// multiplied by the alpha) and where they sit against the pen, as in
// GlyphBitmap. Pixels without ink hold the clear grey with alpha 0, white for
// white glyphs and black for outlined ones, so that filtering at the glyph's
// edge blends towards the colour beside it.
struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    uint8_t clearGrey = 255;
    std::vector<uint8_t> rgba;

    GlyphImage() = default;
    GlyphImage(int width, int height, uint8_t clearGrey);

    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
    // Copies every pixel of source to (x, y); pixels outside are dropped.
    void paste(const GlyphImage& source, int x, int y);

    // White ink whose alpha is the coverage.
    static GlyphImage white(const GlyphBitmap& glyph);
    // White ink with a dark outline one pixel wide around it: the image grows
    // by one pixel on every side.
    static GlyphImage outlined(const GlyphBitmap& glyph);
};

}  // namespace mkfonts
