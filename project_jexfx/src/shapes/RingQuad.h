#pragma once

#include "gfx/Quad.h"

// A textured ring of segments around the skin's centre, for expanding rings
// and shields: the texture's u runs once around it, its v from the first
// circle that setRadii lays to the second. The vertices change only in
// setRadii.
class RingQuad : public Quad {
public:
    // segments must be at least 1.
    explicit RingQuad(int32_t segments);
    ~RingQuad() override;

    // u runs from 0 to uLength around the ring (above 1 the texture repeats);
    // the ring stays collapsed on its centre until setRadii.
    void copyTextureFrom(const Quad& source, float uLength);
    // The circle of the first radius carries the texture's top row, the
    // second its bottom row, whichever is the larger: a caller chooses which
    // row lies outside. A radius of 0 gives a disc.
    void setRadii(float inner, float outer);
    void draw(Renderable* drawable) override;

    int32_t _segments;
};
