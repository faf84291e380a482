/*
 * Joins the quads of several tile textures into one picture centred on the local origin. setGrid()
 * comes first, then the caller fills tiles row by row, and buildGeometry() reads each quad's size
 * and texture rectangle into the shared buffer. Tile i owns vertices 4 * i to 4 * i + 3, which is
 * what draw() relies on.
 */
#include "gfx/MosaicSkin.h"

#include "gfx/Colours.h"
#include "gfx/Renderable.h"

namespace {
void setVertex(Vertex& v, float x, float y, float u, float vCoord) {
    v.x = x;
    v.y = y;
    v.z = 0.0f;
    v.u = u;
    v.v = vCoord;
    v.setColour(kWhiteWord);
}
}  // namespace

MosaicSkin::MosaicSkin() {}

MosaicSkin::~MosaicSkin() {}

void MosaicSkin::setGrid(int newColumns, int newRows) {
    columns = newColumns;
    rows = newRows;
    tileCount = columns * rows;
    tiles.resize(size_t(tileCount), nullptr);
    vertexBuffer.resize(4 * tileCount);
}

void MosaicSkin::buildGeometry() {
    width = 0.0f;
    height = 0.0f;
    // The top row gives the width and the first column the height, so quads in one column must be
    // equally wide and quads in one row equally high.
    for (int k = 0; k < columns; ++k) width += tiles[size_t(k)]->width;
    for (int j = 0; j < rows; ++j) height += tiles[size_t(j * columns)]->height;
    float y = height / 2;
    for (int j = 0; j < rows; ++j) {
        // Pieces 54 and 46 wide start at x = -50 and x = 4 and end at 50, so neighbours share an
        // edge without a gap.
        float x = -width / 2;
        const Quad* last = nullptr;
        for (int k = 0; k < columns; ++k) {
            const int index = k + j * columns;
            const Quad* q = tiles[size_t(index)];
            const UVRect& uv = q->uvRect;
            Vertex* v = vertexBuffer.vertices.get() + 4 * index;
            setVertex(v[0], x, y, uv.uLeft, uv.vTop);
            setVertex(v[1], x + q->width, y, uv.uRight, uv.vTop);
            setVertex(v[2], x, y - q->height, uv.uLeft, uv.vBottom);
            setVertex(v[3], x + q->width, y - q->height, uv.uRight, uv.vBottom);
            x += q->width;
            last = q;
        }
        if (last) y -= last->height;
    }
    VertexBuffer::countWrite();
}

void MosaicSkin::draw(Renderable* drawable) {
    vertexBuffer.setColour(drawable->color.toWord(), false);
    for (int i = 0; i < tileCount; ++i) {
        vertexBuffer.draw(tiles[size_t(i)]->pTexture, PRIMITIVE_TRIANGLE_STRIP, 4 * i, 4);
    }
}
