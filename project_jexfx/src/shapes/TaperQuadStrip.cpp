#include "shapes/TaperQuadStrip.h"

#include "shapes/QuadStripLayout.h"

namespace {
// Station 0 is the right end, so the thickness runs from the right width.
float linear(float t) {
    return t;
}
}  // namespace

TaperQuadStrip::TaperQuadStrip() {
    vertexBuffer.resize(2 * _pairs);
}

TaperQuadStrip::~TaperQuadStrip() {}

void TaperQuadStrip::copyTextureFrom(const Quad& source) {
    copyStripTexture(*this, source);
}

void TaperQuadStrip::setShape(float length, float widthLeft, float widthRight) {
    shapeStrip(*this, _pairs, length, widthRight, widthLeft, linear);
}

void TaperQuadStrip::draw(Renderable* drawable) {
    drawWholeStrip(*this, drawable);
}
