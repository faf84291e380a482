/*
 * Replaces the base constructor's values, with ray level 2 for the flash.
 */
#include "weapons/BulletLaserCannon2.h"

JEX_REGISTER_CLASS_BY_HASH(BulletLaserCannon2, 0x3ad27912u, BulletLaserCannon, Creation::SENT);

BulletLaserCannon2::BulletLaserCannon2() {
    makeKind(300, 2, 8.0f);
}
