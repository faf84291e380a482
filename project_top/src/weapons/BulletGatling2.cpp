/*
 * Calls makeKind() after the base constructor, replacing its damage and width.
 */
#include "weapons/BulletGatling2.h"

JEX_REGISTER_CLASS_HASHED(BulletGatling2, BulletGatling, Creation::SENT);

BulletGatling2::BulletGatling2() {
    makeKind(75, 0.85f);
}
