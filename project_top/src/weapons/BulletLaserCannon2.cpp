#include "weapons/BulletLaserCannon2.h"

JEX_REGISTER_CLASS_HASHED(BulletLaserCannon2, BulletLaserCannon,
                          newInstanceOf<BulletLaserCannon2, BasicLink>);

BulletLaserCannon2::BulletLaserCannon2() {
    makeKind(300, 2, 8.0f);
}
