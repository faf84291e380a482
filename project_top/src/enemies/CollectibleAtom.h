#pragma once

#include "enemies/Collectible.h"

// A power-up atom.
class CollectibleAtom : public Collectible {
    JEX_DECLARE_CLASS()

public:
    // Places the atom on every peer and starts its fall; z does not travel.
    void construct(float x, float y, float z);
    void local_construct(Vec3 where);
};
