#pragma once

#include <vector>

#include "gfx/Quad.h"

// One picture assembled from quads on several tile textures, for images
// larger than the texture storage. The quads belong to their tiles; all tiles
// are drawn from this skin's one vertex buffer, one draw call per tile.
class MosaicSkin : public Skin {
public:
    MosaicSkin();
    ~MosaicSkin() override;

    // Sizes the grid; new tiles are null and the vertices are discarded.
    void setGrid(int columns, int rows);
    // The size and every tile's vertices, once each tile has its quad.
    void buildGeometry();
    void draw(Renderable* drawable) override;

    int32_t columns = 0;
    int32_t rows = 0;
    int32_t tileCount = 0;
    std::vector<Quad*> tiles;
};
