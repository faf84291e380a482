/*
 * Collects skin rectangles in order and writes them out as ini text. A skin's number is its place
 * in the list, so skins are only appended.
 */
#include "pack/SkinIni.h"

#include <stdexcept>

int SkinIni::add(const SkinRect& skin) {
    // The image's size is not known here, so a skin running past the right or bottom edge is
    // accepted.
    if (skin.width <= 0 || skin.height <= 0 || skin.left < 0 || skin.top < 0)
        throw std::invalid_argument("a skin needs a positive size inside its image");
    _skins.push_back(skin);
    return int(_skins.size()) - 1;
}

int SkinIni::addGrid(int cellWidth, int cellHeight, int columns, int count) {
    const int first = int(_skins.size());
    // Fills row by row: with 2 columns, cell 3 lands in column 3 % 2 = 1 and row 3 / 2 = 1. A
    // positive count needs columns above zero.
    for (int i = 0; i < count; ++i)
        add({(i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight});
    return first;
}

std::string SkinIni::text() const {
    std::string out;
    for (size_t i = 0; i < _skins.size(); ++i) {
        const SkinRect& s = _skins[i];
        out += "[Skin " + std::to_string(i) + "]\n";
        out += "left=" + std::to_string(s.left) + "\n";
        out += "top=" + std::to_string(s.top) + "\n";
        out += "width=" + std::to_string(s.width) + "\n";
        out += "height=" + std::to_string(s.height) + "\n";
        if (s.originAdjustX != 0)
            out += "origin_adjust_x=" + std::to_string(s.originAdjustX) + "\n";
        if (s.originAdjustY != 0)
            out += "origin_adjust_y=" + std::to_string(s.originAdjustY) + "\n";
    }
    return out;
}
