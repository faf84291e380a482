#pragma once

#include "gfx/Quad.h"

// A textured strip whose thickness swells from its ends to its middle along a
// sine arch, as a beam that bulges. The vertices change only in setShape.
class WaveQuadStrip : public Quad {
public:
    WaveQuadStrip();
    ~WaveQuadStrip() override;

    // The shape is undefined until the next setShape.
    void copyTextureFrom(const Quad& source);
    void setShape(float length, float widthEnds, float widthMiddle);
    void draw(Renderable* drawable) override;

    int32_t _pairs = 8;
};
