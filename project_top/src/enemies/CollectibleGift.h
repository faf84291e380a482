#pragma once

#include "enemies/Collectible.h"

// A gift box that holds a weapon type (0 to 6); a power-up.
class CollectibleGift : public Collectible {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 7;

    // Sets the weapon type and the place on every peer and starts the fall;
    // z does not travel.
    void construct(int weaponType, float x, float y, float z);
    void local_construct(int weaponType, Vec3 where);
};
