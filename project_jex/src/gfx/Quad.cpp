/*
 * Keeps one textured rectangle's size, vertex positions and texture coordinates in step. setSize()
 * bakes uvRect into the vertices, so a change to uvRect shows only after another setSize() or
 * fitToTexture().
 */
#include "gfx/Quad.h"

#include <cmath>

#include "gfx/Colours.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"

JEX_REGISTER_CLASS_BY_NAME(Quad, "Quad", Skin, Creation::NONE);

Quad::Quad() {
    vertexBuffer.resize(4);
}

Quad::~Quad() {}

void Quad::fitToTexture() {
    // The height uses the absolute difference, so a vertically flipped uvRect still gives a
    // positive height.
    setSize(float(pTexture->uvWidth) * (uvRect.uRight - uvRect.uLeft),
            std::fabs(uvRect.vTop - uvRect.vBottom) * float(pTexture->uvHeight));
}

void Quad::setSize(float w, float h) {
    width = w;
    height = h;
    const float xs[4] = {-w / 2, w / 2, -w / 2, w / 2};
    const float ys[4] = {h / 2, h / 2, -h / 2, -h / 2};
    const float us[4] = {uvRect.uLeft, uvRect.uRight, uvRect.uLeft, uvRect.uRight};
    const float vs[4] = {uvRect.vTop, uvRect.vTop, uvRect.vBottom, uvRect.vBottom};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = vertexBuffer.vertices[i];
        v.x = xs[i];
        v.y = ys[i];
        v.z = 0.0f;
        v.setColour(kWhiteWord);
        if (bPositionUV) {
            // Texture v grows downwards while y grows upwards, hence the minus before ys. This
            // branch needs pTexture, even when setSize() is called directly.
            v.u = (xs[i] - uvOffset.x) / float(pTexture->uvWidth);
            v.v = (-ys[i] - uvOffset.y) / float(pTexture->uvHeight);
        } else {
            v.u = us[i];
            v.v = vs[i];
        }
    }
    VertexBuffer::countWrite();
}

void Quad::draw(Renderable* drawable) {
    vertexBuffer.setColour(drawable->color.toWord(), false);
    vertexBuffer.draw(pTexture, PRIMITIVE_TRIANGLE_STRIP, 0, 4);
}
