/*
 * Crops a quad by moving its left and right edges inwards together with their u. setSource must
 * come before setRange, which reads the source's current vertices each time.
 */
#include "shapes/PartialQuad.h"

#include <algorithm>

namespace {
float clampedShare(float cut, float width) {
    return std::clamp(cut / width, 0.0f, 1.0f);
}
}  // namespace

PartialQuad::PartialQuad() {}

PartialQuad::~PartialQuad() {}

void PartialQuad::setSource(Quad* source) {
    _source = source;
    pTexture = source->pTexture;
    Quad::fitToTexture();
    uvRect = source->uvRect;
    Quad::fitToTexture();
    setOriginAnchor(ANCHOR_RIGHT_MIDDLE);
}

void PartialQuad::setRange(float cutLeft, float cutRight) {
    const Vertex& upperLeft = _source->vertexBuffer.vertices[0];
    const Vertex& upperRight = _source->vertexBuffer.vertices[1];
    const float xl = upperLeft.x;
    const float ul = upperLeft.u;
    const float xr = upperRight.x;
    const float ur = upperRight.u;
    // With x from -50 to 50, a left cut of 25 gives f = 0.25 and moves the edge to -25. Starting
    // from the source's edges keeps repeated cuts from adding up.
    const float f = clampedShare(cutLeft, _source->width);
    const float g = clampedShare(cutRight, _source->width);
    Vertex* v = vertexBuffer.vertices.get();
    for (int i : {0, 2}) {
        v[i].x = xl + f * (xr - xl);
        v[i].u = ul + f * (ur - ul);
    }
    for (int i : {1, 3}) {
        v[i].x = xr + g * (xl - xr);
        v[i].u = ur + g * (ul - ur);
    }
    VertexBuffer::countWrite();
}
