#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/SkinRect.h"

namespace mkfonts {

using ::SkinRect;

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
