/*
 * Supplies only a skin name; BulletZigZag does the rest.
 */
#include "enemies/BulletPurpleBolt.h"

#include "core/Jex.h"

JEX_REGISTER_CLASS_HASHED(BulletPurpleBolt, BulletZigZag, Creation::SENT);

BulletPurpleBolt::BulletPurpleBolt() : BulletZigZag("bulletPurpleBolt:0") {}
