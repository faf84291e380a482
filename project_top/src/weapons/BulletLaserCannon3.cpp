/*
 * Replaces the base constructor's values, with ray level 3 for the flash.
 */
#include "weapons/BulletLaserCannon3.h"

JEX_REGISTER_CLASS_BY_HASH(BulletLaserCannon3, 0x3ad27913u, BulletLaserCannon, Creation::SENT);

BulletLaserCannon3::BulletLaserCannon3() {
    makeKind(400, 3, 10.0f);
}
