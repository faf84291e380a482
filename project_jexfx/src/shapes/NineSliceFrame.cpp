/*
 * Splits a skin image into a 3 by 3 grid and stretches only the inner column and row. setBorders
 * stores the borders and the inner UV rectangle, then passes through fitToTexture to setSize,
 * which writes all vertices. Later size changes need setSize alone, as it reads the stored borders
 * again.
 */
#include "shapes/NineSliceFrame.h"

#include <cmath>

#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

namespace {
constexpr int kRows = 3;
constexpr int kRowVertices = 8;
}  // namespace

NineSliceFrame::NineSliceFrame(Quad* source) : _source(source) {
    vertexBuffer.resize(kRows * kRowVertices);
}

NineSliceFrame::~NineSliceFrame() {}

void NineSliceFrame::setBorders(int32_t left, int32_t top, int32_t bottom, int32_t right) {
    _borderLeft = left;
    _borderTop = top;
    _borderBottom = bottom;
    _borderRight = right;
    const PixelRect& outer = _source->pixelRect;
    const PixelRect inner{outer.left + left, outer.top + top, outer.bottom - bottom,
                          outer.right - right};
    _innerUV = _source->pTexture->pixelRectToUV(inner);
    // This must come last, because setSize reads the borders and inner UVs stored above.
    fitToTexture();
}

void NineSliceFrame::fitToTexture() {
    const UVRect& uv = _source->uvRect;
    const Texture* texture = _source->pTexture;
    setSize(float(texture->uvWidth) * (uv.uRight - uv.uLeft),
            std::fabs(uv.vTop - uv.vBottom) * float(texture->uvHeight));
}

void NineSliceFrame::setSize(float w, float h) {
    width = w;
    height = h > 0 ? h : _source->height;
    const UVRect& uv = _source->uvRect;
    // A width of 100 with side borders of 10 gives -50, -40, 40 and 50. The width should cover
    // both borders, or the inner columns cross.
    const float xs[4] = {-width / 2, -width / 2 + float(_borderLeft),
                         width / 2 - float(_borderRight), width / 2};
    const float us[4] = {uv.uLeft, _innerUV.uLeft, _innerUV.uRight, uv.uRight};
    const float ys[4] = {height / 2, height / 2 - float(_borderTop),
                         -height / 2 + float(_borderBottom), -height / 2};
    const float vs[4] = {uv.vTop, _innerUV.vTop, _innerUV.vBottom, uv.vBottom};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 4; ++column) {
            for (int k = 0; k < 2; ++k) {
                // Each row holds its own upper and lower vertices, so the lines between rows are
                // stored twice and every row is a complete strip: row 1 takes vertices 8 to 15.
                Vertex& v = vertexBuffer.vertices[row * kRowVertices + column * 2 + k];
                v.x = xs[column];
                v.u = us[column];
                v.y = ys[row + k];
                v.v = vs[row + k];
                v.z = 0.0f;
                v.setColour(kWhiteWord);
            }
        }
    }
    VertexBuffer::countWrite();
}

void NineSliceFrame::draw(Renderable* drawable) {
    vertexBuffer.setColour(drawable->color.toWord(), false);
    Texture* texture = _source->pTexture;
    // With both borders 0 the outer rows have no height, and the middle row starts at vertex 8.
    if (_borderTop == 0 && _borderBottom == 0) {
        vertexBuffer.draw(texture, PRIMITIVE_TRIANGLE_STRIP, kRowVertices, kRowVertices);
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        vertexBuffer.draw(texture, PRIMITIVE_TRIANGLE_STRIP, row * kRowVertices, kRowVertices);
    }
}
