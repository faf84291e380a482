#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkfonts {

// One glyph as FreeType renders it: an 8-bit coverage image and where it
// sits against the pen. left and top are the image's top-left corner right of
// the pen and above the baseline, in pixels; advance is the pen's step.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;

    uint8_t at(int x, int y) const { return coverage[size_t(y) * size_t(width) + size_t(x)]; }
    bool empty() const { return width == 0 || height == 0; }
    // Drops the rows and columns without ink, so that width and height are
    // those of the ink; a glyph without ink becomes empty.
    void trim();
};

}  // namespace mkfonts
