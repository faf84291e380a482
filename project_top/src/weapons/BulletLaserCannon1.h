#pragma once

#include "weapons/BulletLaserCannon.h"

// A stronger Laser Cannon ray: 200 damage, half-width 6.0.
class BulletLaserCannon1 : public BulletLaserCannon {
    JEX_DECLARE_CLASS()

public:
    BulletLaserCannon1();
};
