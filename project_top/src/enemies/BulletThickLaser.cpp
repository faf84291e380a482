#include "enemies/BulletThickLaser.h"

#include "core/Jex.h"

JEX_REGISTER_CLASS_HASHED(BulletThickLaser, BulletZigZag,
                          newInstanceOf<BulletThickLaser, BasicLink>);

BulletThickLaser::BulletThickLaser() : BulletZigZag("thickLaser:0") {}

void BulletThickLaser::construct(GameObject*, float x, float y, float z, float heading,
                                 float speed) {
    BulletZigZag::construct(x, y, z, heading, speed);
}
