/*
 * Holds the drawing, texture copying and shaping that strips of vertex pairs have in common.
 * copyStripTexture sets v and colour, and shapeStrip sets positions and u, so a strip needs both;
 * shapeStrip relies on the UV rectangle and texture copied earlier.
 */
#include "shapes/QuadStripLayout.h"

#include <algorithm>

#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

void drawWholeStrip(Quad& quad, Renderable* drawable) {
    quad.vertexBuffer.setColour(drawable->color.toWord(), false);
    quad.vertexBuffer.draw(quad.pTexture, PRIMITIVE_TRIANGLE_STRIP);
}

void copyStripTexture(Quad& strip, const Quad& source) {
    strip.pTexture = source.pTexture;
    // The qualified call runs the plain quad's fit even where the strip overrides it.
    strip.Quad::fitToTexture();
    strip.uvRect = source.uvRect;
    strip.Quad::fitToTexture();
    VertexBuffer& buffer = strip.vertexBuffer;
    for (int i = 0; i < buffer.vertexCount; ++i) {
        Vertex& v = buffer.vertices[i];
        v.v = i % 2 == 0 ? strip.uvRect.vTop : strip.uvRect.vBottom;
        v.setColour(kWhiteWord);
    }
}

void shapeStrip(Quad& strip, int pairs, float length, float first, float second,
                float (*profile)(float t)) {
    strip.width = length;
    strip.height = std::max(first, second);
    const UVRect& uv = strip.uvRect;
    for (int i = 0; i < pairs; ++i) {
        // At least 2 pairs are needed, and the buffer must hold two vertices for each.
        const float t = float(i) / float(pairs - 1);
        const float x = length / 2 - length * t;
        // For ends of 10 and 4 the half-thickness goes from 5 at profile 0 to 2 at profile 1.
        const float half = first / 2 + (second - first) / 2 * profile(t);
        const float u = strip.bPositionUV ? (x - strip.uvOffset.x) / float(strip.pTexture->uvWidth)
                                          : uv.uRight + t * (uv.uLeft - uv.uRight);
        Vertex& upper = strip.vertexBuffer.vertices[2 * i];
        Vertex& lower = strip.vertexBuffer.vertices[2 * i + 1];
        upper.x = lower.x = x;
        upper.y = half;
        lower.y = -half;
        upper.z = lower.z = 0.0f;
        upper.u = lower.u = u;
    }
    VertexBuffer::countWrite();
}
