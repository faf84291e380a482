#pragma once

#include "enemies/Collectible.h"

// A dropped item of one of 3 types (coin types 0 to 2 (2 is gold)).
class CollectibleCoin : public Collectible {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 3;

    // Sets the type and the place on every peer; z does not travel.
    void construct(int type, float x, float y, float z);
    void local_construct(int type, Vec3 where);
};
