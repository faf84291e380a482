#pragma once

#include "enemies/Collectible.h"

// A dropped item of one of 9 types (food types 0 to 8).
class CollectibleFood : public Collectible {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 9;

    // Sets the type and the place on every peer; z does not travel.
    void construct(int type, float x, float y, float z);
    void local_construct(int type, Vec3 where);
};
