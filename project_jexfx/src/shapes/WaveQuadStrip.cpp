/*
 * Builds the bulging strip from the shared strip helpers and supplies only the sine profile that
 * shapeStrip uses for the thickness.
 */
#include "shapes/WaveQuadStrip.h"

#include <cmath>

#include "core/MathConstants.h"
#include "shapes/QuadStripLayout.h"

namespace {
// 0 at t = 0, 1 at t = 0.5 and practically 0 again at t = 1.
float sineArch(float t) {
    return float(std::sin(kPiDouble * double(t)));
}
}  // namespace

WaveQuadStrip::WaveQuadStrip() {
    vertexBuffer.resize(2 * _pairs);
}

WaveQuadStrip::~WaveQuadStrip() {}

void WaveQuadStrip::copyTextureFrom(const Quad& source) {
    copyStripTexture(*this, source);
}

void WaveQuadStrip::setShape(float length, float widthEnds, float widthMiddle) {
    shapeStrip(*this, _pairs, length, widthEnds, widthMiddle, sineArch);
}

void WaveQuadStrip::draw(Renderable* drawable) {
    drawWholeStrip(*this, drawable);
}
