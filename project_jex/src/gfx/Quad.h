#pragma once

#include "gfx/PixelRect.h"
#include "gfx/Skin.h"
#include "gfx/UVRect.h"

class Texture;

// A skin drawn as one textured rectangle: four vertices in strip order, with
// the texture rectangle uvRect (or, with bPositionUV, coordinates following
// the vertex positions, for strips whose texture scrolls).
class Quad : public Skin {
    JEX_DECLARE_CLASS()

public:
    Quad();
    ~Quad() override;

    // As large in units as uvRect is in source-image pixels; needs pTexture.
    virtual void fitToTexture();
    void setSize(float w, float h);
    void draw(Renderable* drawable) override;

    bool bPositionUV = false;
    Vec3 uvOffset;
    Texture* pTexture = nullptr;
    UVRect uvRect;
    PixelRect pixelRect;
};
