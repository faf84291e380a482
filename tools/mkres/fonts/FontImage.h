#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkfonts {

// One skin of a font page: its rectangle in image pixels (top row 0) and how
// far the drawn picture moves from the skin's centre, to the right and down.
struct SkinRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int originAdjustX = 0;
    int originAdjustY = 0;
};

// A font page as the resource archive stores it: its path there, its image
// (rows top first, each pixel four bytes red, green, blue and alpha, not
// multiplied by the alpha) and its skins in the order in which the font gives
// them to consecutive symbols.
struct FontImage {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<SkinRect> skins;
};

}  // namespace mkfonts
