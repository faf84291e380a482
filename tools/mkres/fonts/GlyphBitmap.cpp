/*
 * Crops a glyph to the box around its nonzero coverage and shifts left and top to match, so that
 * the ink keeps its place against the pen.
 */
#include "fonts/GlyphBitmap.h"

namespace mkfonts {

void GlyphBitmap::trim() {
    int minX = width;
    int minY = height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) == 0) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
    // No ink was found. The advance stays, so a space still moves the pen.
    if (maxX < 0) {
        width = height = 0;
        coverage.clear();
        return;
    }
    const int newWidth = maxX - minX + 1;
    const int newHeight = maxY - minY + 1;
    // Filled before width changes, because at() finds its rows by the old width.
    std::vector<uint8_t> kept(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            kept[size_t(y) * size_t(newWidth) + size_t(x)] = at(minX + x, minY + y);
    coverage.swap(kept);
    left += minX;
    // top counts upward from the baseline: cutting 2 rows from a top of 9 leaves 7.
    top -= minY;
    width = newWidth;
    height = newHeight;
}

}  // namespace mkfonts
