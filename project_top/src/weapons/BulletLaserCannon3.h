#pragma once

#include "weapons/BulletLaserCannon.h"

// A stronger Laser Cannon ray: 400 damage, half-width 10.0.
class BulletLaserCannon3 : public BulletLaserCannon {
    JEX_DECLARE_CLASS()

public:
    BulletLaserCannon3();
};
