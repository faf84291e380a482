#pragma once

#include "gfx/Quad.h"

// A horizontal part of another quad, for sprites trimmed at a muzzle or an
// impact point: the left and right edges move inwards by a cut each, their
// texture coordinates with them, so the picture is cropped, not squeezed.
// The owner's position marks the middle of the right edge.
class PartialQuad : public Quad {
public:
    PartialQuad();
    ~PartialQuad() override;

    // Borrowed: the source must outlive this quad.
    void setSource(Quad* source);
    // Cuts in the source's units; each is taken as a share of the source's
    // width clamped to [0, 1], so a cut of the whole width or more puts that
    // edge onto the opposite one. Needs a source of non-zero width.
    void setRange(float cutLeft, float cutRight);

    Quad* _source = nullptr;
};
