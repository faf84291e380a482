#include "fonts/GlyphImage.h"

#include <algorithm>

namespace mkfonts {

namespace {

constexpr uint8_t kOutlineGrey = 0;
// A diagonal neighbour is farther than a side one: its ink widens the outline
// less, which keeps the outline's corners round.
constexpr int kDiagonalWeight = 181;  // 256 / sqrt(2)

// The coverage at (x, y), 0 outside the glyph.
int coverageAt(const GlyphBitmap& glyph, int x, int y) {
    if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height) return 0;
    return glyph.at(x, y);
}

// How strongly the outline covers (x, y): the strongest ink around it.
int outlineAt(const GlyphBitmap& glyph, int x, int y) {
    int strongest = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int ink = coverageAt(glyph, x + dx, y + dy);
            if (dx != 0 && dy != 0) ink = ink * kDiagonalWeight / 256;
            strongest = std::max(strongest, ink);
        }
    }
    return strongest;
}

}  // namespace

GlyphImage::GlyphImage(int imageWidth, int imageHeight, uint8_t grey)
    : width(imageWidth), height(imageHeight), clearGrey(grey) {
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = grey;
        rgba[i + 3] = 0;
    }
}

void GlyphImage::paste(const GlyphImage& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
            std::copy_n(source.pixel(sx, sy), 4, pixel(dx, dy));
        }
    }
}

GlyphImage GlyphImage::white(const GlyphBitmap& glyph) {
    GlyphImage image(glyph.width, glyph.height, 255);
    image.left = glyph.left;
    image.top = glyph.top;
    image.advance = glyph.advance;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) image.pixel(x, y)[3] = glyph.at(x, y);
    return image;
}

// The ink is laid over the outline: alpha = ink + outline * (1 - ink), and
// the colour is the alpha-weighted mix of white ink and dark outline.
GlyphImage GlyphImage::outlined(const GlyphBitmap& glyph) {
    if (glyph.empty()) {
        GlyphImage image(0, 0, kOutlineGrey);
        image.advance = glyph.advance;
        return image;
    }
    GlyphImage image(glyph.width + 2, glyph.height + 2, kOutlineGrey);
    image.left = glyph.left - 1;
    image.top = glyph.top + 1;
    image.advance = glyph.advance;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int ink = coverageAt(glyph, x - 1, y - 1);
            const int outline = outlineAt(glyph, x - 1, y - 1);
            const int alpha = ink + (outline * (255 - ink) + 127) / 255;
            uint8_t* p = image.pixel(x, y);
            const int grey =
                alpha == 0 ? kOutlineGrey : (ink * 255 + (alpha - ink) * kOutlineGrey) / alpha;
            p[0] = p[1] = p[2] = uint8_t(grey);
            p[3] = uint8_t(alpha);
        }
    }
    return image;
}

}  // namespace mkfonts
