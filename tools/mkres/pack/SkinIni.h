#pragma once

#include <string>
#include <vector>

#include "pack/SkinRect.h"

// The skin description of a texture, the ".ini" file beside its image:
// sections "Skin 0", "Skin 1", ... with the keys the texture reads.
class SkinIni {
public:
    // Returns the new skin's number.
    int add(const SkinRect& skin);
    // count skins of cellWidth x cellHeight, left to right in rows of
    // columns cells, from the image's top-left corner; returns the first's
    // number.
    int addGrid(int cellWidth, int cellHeight, int columns, int count);

    const std::vector<SkinRect>& skins() const { return _skins; }
    bool empty() const { return _skins.empty(); }
    std::string text() const;

private:
    std::vector<SkinRect> _skins;
};
