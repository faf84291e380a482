#pragma once

#include <cstdint>

#include "gfx/Quad.h"

// The skin of a beam sprite: a quad over the beam's texture whose buffer is
// a strip of two vertices per beam point (upper edge first, with the base
// skin's top row; lower edge with its bottom row), all drawn as one strip.
class BeamQuad : public Quad {
public:
    // Fits itself to the texture's first skin and makes the strip; every
    // vertex stays at -1 and the width at 0 until its sprite lays the beam
    // out, so that the first layout is never taken for an unchanged one.
    BeamQuad(Texture* texture, int32_t points);
    ~BeamQuad() override;

    void draw(Renderable* drawable) override;
};
