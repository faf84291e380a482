/*
 * Prepares a vertex strip whose texture rows and white colour are fixed here, while positions and
 * u are left for the sprite that lays the beam out. Drawing hands the whole buffer on as one
 * strip.
 */
#include "effects/BeamQuad.h"

#include "effects/EffectResources.h"
#include "gfx/Colours.h"
#include "gfx/Texture.h"
#include "shapes/QuadStripLayout.h"

BeamQuad::BeamQuad(Texture* texture, int32_t points) {
    pTexture = texture;
    uvRect = EffectResources::baseSkin(texture)->uvRect;
    fitToTexture();
    vertexBuffer.resize(2 * points);
    for (int32_t i = 0; i < vertexBuffer.vertexCount; ++i) {
        Vertex& v = vertexBuffer.vertices[i];
        v.u = v.x = v.y = -1.0f;
        v.z = 0.0f;
        v.v = i % 2 == 0 ? uvRect.vTop : uvRect.vBottom;
        v.setColour(kWhiteWord);
    }
    width = 0.0f;
}

BeamQuad::~BeamQuad() {}

void BeamQuad::draw(Renderable* drawable) {
    drawWholeStrip(*this, drawable);
}
