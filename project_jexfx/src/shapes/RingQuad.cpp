/*
 * Builds a flat ring as one triangle strip of inner and outer vertex pairs. copyTextureFrom writes
 * UVs and colours, which setRadii leaves alone, so a growing ring only needs new positions. It
 * also collapses the ring to radius 0, so setRadii has to be called after it.
 */
#include "shapes/RingQuad.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "shapes/QuadStripLayout.h"

RingQuad::RingQuad(int32_t segments) : _segments(segments) {
    // One more pair than there are segments closes the ring: 16 segments take 34 vertices. The
    // count must be positive, as angles and u divide by it.
    vertexBuffer.resize(2 * segments + 2);
}

RingQuad::~RingQuad() {}

void RingQuad::copyTextureFrom(const Quad& source, float uLength) {
    pTexture = source.pTexture;
    Quad::fitToTexture();
    uvRect = source.uvRect;
    Quad::fitToTexture();
    for (int i = 0; i <= _segments; ++i) {
        Vertex& inner = vertexBuffer.vertices[2 * i];
        Vertex& outer = vertexBuffer.vertices[2 * i + 1];
        // The closing pair gets the full uLength while the first has 0, which is why the two
        // cannot be one pair.
        inner.u = outer.u = uLength * float(i) / float(_segments);
        inner.v = uvRect.vTop;
        outer.v = uvRect.vBottom;
        inner.setColour(kWhiteWord);
        outer.setColour(kWhiteWord);
    }
    setRadii(0.0f, 0.0f);
}

void RingQuad::setRadii(float inner, float outer) {
    width = height = 2 * std::max(inner, outer);
    Vertex* v = vertexBuffer.vertices.get();
    for (int i = 0; i < _segments; ++i) {
        // With 8 segments, pair 2 lies at a quarter turn, straight along the y axis.
        const float theta = float(i) / float(_segments) * kTwoPi;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        v[2 * i].x = inner * c;
        v[2 * i].y = inner * s;
        v[2 * i + 1].x = outer * c;
        v[2 * i + 1].y = outer * s;
        v[2 * i].z = v[2 * i + 1].z = 0.0f;
    }
    // The closing pair repeats the first so that the strip meets itself.
    for (int k = 0; k < 2; ++k) {
        // Copying the coordinates avoids the rounding of a cosine and sine at 2π, which could
        // leave a hairline gap.
        v[2 * _segments + k].x = v[k].x;
        v[2 * _segments + k].y = v[k].y;
        v[2 * _segments + k].z = 0.0f;
    }
    VertexBuffer::countWrite();
}

void RingQuad::draw(Renderable* drawable) {
    drawWholeStrip(*this, drawable);
}
