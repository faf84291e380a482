/*
 * Arranges glyph cells in rows and draws them on pages, with one skin for each cell in cell order.
 * layOut() only computes positions and draw() only paints them. packRange() joins the two, trying
 * wider pages until a range fits. packOne() and packEvenly() rely on it for every page,
 * packPages() just for the last one.
 */
#include "fonts/PagePacker.h"

#include <algorithm>
#include <stdexcept>

namespace mkfonts {

namespace {

constexpr int kGap = 1;
constexpr int kLargestSide = 4096;

// 5 gives 8 and 32 stays 32; 0 gives 1, so a page without cells still has a row of pixels.
int nextPowerOfTwo(int value) {
    int side = 1;
    while (side < value) side *= 2;
    return side;
}

}  // namespace

size_t PagePacker::layOut(const std::vector<GlyphImage>& cells, size_t first, size_t last,
                          int width, int maxHeight, std::vector<Placement>& placements,
                          int& usedHeight) {
    placements.clear();
    usedHeight = 0;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (size_t i = first; i < last; ++i) {
        const GlyphImage& cell = cells[i];
        // A cell wider than the page fits no row, and starting a new one would not help.
        if (cell.width > width) return i - first;
        // The gap after the last cell may fall off the page. At width 16, cells 7 wide go to x = 0
        // and 8, and the next one, at 16, starts a new row.
        if (x + cell.width > width) {
            y += rowHeight + kGap;
            x = 0;
            rowHeight = 0;
        }
        if (y + cell.height > maxHeight) return i - first;
        placements.push_back({x, y});
        x += cell.width + kGap;
        rowHeight = std::max(rowHeight, cell.height);
        usedHeight = std::max(usedHeight, y + cell.height);
    }
    return last - first;
}

FontImage PagePacker::draw(const std::string& path, const std::vector<GlyphImage>& cells,
                           size_t first, const std::vector<Placement>& placements, int width,
                           int height) {
    // The gaps and the free space take the grey of the range's first cell, so the cells of one
    // page should share it.
    const uint8_t clearGrey = cells.empty() ? 255 : cells[first].clearGrey;
    GlyphImage page(width, height, clearGrey);
    FontImage image;
    image.path = path;
    image.width = width;
    image.height = height;
    for (size_t i = 0; i < placements.size(); ++i) {
        const GlyphImage& cell = cells[first + i];
        page.paste(cell, placements[i].x, placements[i].y);
        image.skins.push_back({placements[i].x, placements[i].y, cell.width, cell.height, 0, 0});
    }
    image.rgba = std::move(page.rgba);
    return image;
}

FontImage PagePacker::packRange(const std::string& path, const std::vector<GlyphImage>& cells,
                                size_t first, size_t last) {
    std::vector<Placement> placements;
    // The width is also the height limit. If the cells reach down 20 pixels at width 64, the page
    // becomes 64 x 32; if they need more than 64, the next try is 128.
    for (int width = 16; width <= kLargestSide; width *= 2) {
        int usedHeight = 0;
        if (layOut(cells, first, last, width, width, placements, usedHeight) != last - first)
            continue;
        return draw(path, cells, first, placements, width, nextPowerOfTwo(usedHeight));
    }
    throw std::logic_error(path + ": the glyphs do not fit a page");
}

FontImage PagePacker::packOne(const std::string& path, const std::vector<GlyphImage>& cells) {
    return packRange(path, cells, 0, cells.size());
}

std::vector<FontImage> PagePacker::packEvenly(const std::function<std::string(int)>& pathOfPage,
                                              const std::vector<GlyphImage>& cells, int parts) {
    long long total = 0;
    // Each cell counts with its gap, as it takes up room on the page.
    for (const GlyphImage& cell : cells) total += (cell.width + kGap) * (cell.height + kGap);
    std::vector<FontImage> pages;
    size_t first = 0;
    long long area = 0;
    for (int part = 1; part <= parts; ++part) {
        // Shares are running totals, and area is not reset between pages, so one page's overshoot
        // is not added to the next. With a total of 300 and 3 parts the limits are 100, 200 and
        // 300; a first page that ends at 110 leaves about 90 for the second. The last part takes
        // whatever remains.
        const long long share = total * part / parts;
        size_t last = first;
        while (last < cells.size() && (part == parts || area < share)) {
            area += (cells[last].width + kGap) * (cells[last].height + kGap);
            ++last;
        }
        pages.push_back(packRange(pathOfPage(part), cells, first, last));
        first = last;
    }
    return pages;
}

std::vector<FontImage> PagePacker::packPages(const std::function<std::string(int)>& pathOfPage,
                                             const std::vector<GlyphImage>& cells, int maxSide) {
    std::vector<FontImage> pages;
    std::vector<Placement> placements;
    size_t first = 0;
    while (first < cells.size()) {
        int usedHeight = 0;
        const size_t placed =
            layOut(cells, first, cells.size(), maxSide, maxSide, placements, usedHeight);
        // Without this, first would not advance and the loop would not end.
        if (placed == 0) throw std::logic_error("a glyph is larger than a page");
        const std::string path = pathOfPage(int(pages.size()) + 1);
        // The remaining cells all fit, so they are laid out again on the smallest page that holds
        // them. A full page uses maxSide as it is, without rounding, so maxSide must itself be a
        // power of two.
        if (first + placed == cells.size()) {
            pages.push_back(packRange(path, cells, first, cells.size()));
        } else {
            pages.push_back(draw(path, cells, first, placements, maxSide, maxSide));
        }
        first += placed;
    }
    return pages;
}

}  // namespace mkfonts
