/*
 * Registers this neutron kind; makeKind stores its skin, damage, margin and speed.
 */
#include "weapons/BulletNeutron2.h"

JEX_REGISTER_CLASS_HASHED(BulletNeutron2, BulletNeutron, Creation::SENT);

BulletNeutron2::BulletNeutron2() {
    makeKind("bulletNeutron:2", 500, 8.0f, 576.0f);
}
