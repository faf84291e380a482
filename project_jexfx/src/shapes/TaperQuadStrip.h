#pragma once

#include "gfx/Quad.h"

// A textured strip whose thickness changes linearly from its right end to its
// left end, as a tapered beam shot. The vertices change only in setShape.
class TaperQuadStrip : public Quad {
public:
    TaperQuadStrip();
    ~TaperQuadStrip() override;

    // The shape is undefined until the next setShape.
    void copyTextureFrom(const Quad& source);
    void setShape(float length, float widthLeft, float widthRight);
    void draw(Renderable* drawable) override;

    int32_t _pairs = 8;
};
