/*
 * Calls makeKind() after the base constructor, raising the ray level to 1.
 */
#include "weapons/BulletLaserCannon1.h"

JEX_REGISTER_CLASS_BY_HASH(BulletLaserCannon1, 0x3ad27911u, BulletLaserCannon, Creation::SENT);

BulletLaserCannon1::BulletLaserCannon1() {
    makeKind(200, 1, 6.0f);
}
