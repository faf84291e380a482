#pragma once

#include "weapons/BulletLaserCannon.h"

// A stronger Laser Cannon ray: 300 damage, half-width 8.0.
class BulletLaserCannon2 : public BulletLaserCannon {
    JEX_DECLARE_CLASS()

public:
    BulletLaserCannon2();
};
