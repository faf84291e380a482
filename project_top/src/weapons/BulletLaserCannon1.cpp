#include "weapons/BulletLaserCannon1.h"

JEX_REGISTER_CLASS_HASHED(BulletLaserCannon1, BulletLaserCannon,
                          newInstanceOf<BulletLaserCannon1, BasicLink>);

BulletLaserCannon1::BulletLaserCannon1() {
    makeKind(200, 1, 6.0f);
}
