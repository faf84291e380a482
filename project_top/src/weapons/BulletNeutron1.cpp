/*
 * Registers this neutron kind and sets its values through makeKind.
 */
#include "weapons/BulletNeutron1.h"

JEX_REGISTER_CLASS_HASHED(BulletNeutron1, BulletNeutron, Creation::SENT);

BulletNeutron1::BulletNeutron1() {
    makeKind("bulletNeutron:1", 300, 5.0f, 544.0f);
}
