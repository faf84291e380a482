#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fonts/FontImage.h"
#include "fonts/GlyphImage.h"

namespace mkfonts {

// Lays glyph cells out on font pages, in rows left to right in the order
// given, which is the order of their skins. A transparent pixel separates
// neighbouring cells, so that filtering never reaches into another glyph.
// Page sides are powers of two.
class PagePacker {
public:
    // One page as small as it can be, no higher than wide.
    static FontImage packOne(const std::string& path, const std::vector<GlyphImage>& cells);
    // Consecutive cells, parts groups of about equal area, one page each.
    static std::vector<FontImage> packEvenly(const std::function<std::string(int)>& pathOfPage,
                                             const std::vector<GlyphImage>& cells, int parts);
    // As many pages of at most maxSide pixels a side as the cells need, each
    // full but the last; pathOfPage gets the page numbers from 1.
    static std::vector<FontImage> packPages(const std::function<std::string(int)>& pathOfPage,
                                            const std::vector<GlyphImage>& cells, int maxSide);

private:
    struct Placement {
        int x;
        int y;
    };
    // Places cells [first, last) in rows of the given width, until a row
    // would pass maxHeight; returns how many were placed and the height
    // used.
    static size_t layOut(const std::vector<GlyphImage>& cells, size_t first, size_t last, int width,
                         int maxHeight, std::vector<Placement>& placements, int& usedHeight);
    static FontImage draw(const std::string& path, const std::vector<GlyphImage>& cells,
                          size_t first, const std::vector<Placement>& placements, int width,
                          int height);
    static FontImage packRange(const std::string& path, const std::vector<GlyphImage>& cells,
                               size_t first, size_t last);
};

}  // namespace mkfonts
