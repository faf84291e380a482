#pragma once

#include "weapons/Bullet.h"

// The base of the shots that stay with their ship (the beams and the laser
// rays): an impact never ends one. Its position is an offset in the owner
// ship's frame; origin() turns it into the world point where the shot
// starts now, so the shot follows the ship without being moved.
class BulletAttached : public Bullet {
    JEX_DECLARE_CLASS()

public:
    BulletAttached();

    // The offset carried by the owner ship's current transform; the offset
    // itself while the owner has no ship.
    Vec3 origin() const;
};
