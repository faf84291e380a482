#include "enemies/BulletPurpleBolt.h"

#include "core/Jex.h"

JEX_REGISTER_CLASS_HASHED(BulletPurpleBolt, BulletZigZag,
                          newInstanceOf<BulletPurpleBolt, BasicLink>);

BulletPurpleBolt::BulletPurpleBolt() : BulletZigZag("bulletPurpleBolt:0") {}
