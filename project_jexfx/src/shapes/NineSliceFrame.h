#pragma once

#include "gfx/PixelRect.h"
#include "gfx/Skin.h"
#include "gfx/UVRect.h"

class Quad;

// A rectangle of any size drawn from one skin image without distorting its
// border: the corners keep their pixel size, the edges stretch along their
// length, the centre both ways. Three strips of eight vertices, rebuilt only
// by setSize; drawn with the source's texture.
//
// Use: construct with the source, setBorders, then setSize whenever the
// owner's size changes.
class NineSliceFrame : public Skin {
public:
    // Borrowed: the source must have a texture and outlive the frame.
    explicit NineSliceFrame(Quad* source);
    ~NineSliceFrame() override;

    // Borders in pixels of the source image; then the source's own size.
    void setBorders(int32_t left, int32_t top, int32_t bottom, int32_t right);
    // The natural size of the source.
    virtual void fitToTexture();
    // A height of 0 or less keeps the source's height.
    void setSize(float w, float h);
    // Without top and bottom borders only the middle row is drawn.
    void draw(Renderable* drawable) override;

    Quad* _source;
    UVRect _innerUV{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t _borderLeft = 0;
    int32_t _borderTop = 0;
    int32_t _borderBottom = 0;
    int32_t _borderRight = 0;
};
