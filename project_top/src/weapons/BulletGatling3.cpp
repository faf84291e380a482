/*
 * Overwrites the damage and width that the base constructor set.
 */
#include "weapons/BulletGatling3.h"

JEX_REGISTER_CLASS_HASHED(BulletGatling3, BulletGatling, Creation::SENT);

BulletGatling3::BulletGatling3() {
    makeKind(125, 1.0f);
}
