#pragma once

#include "weapons/BulletNeutron.h"

// The middle neutron shot: 300 damage, margin 5, 544 units/s.
class BulletNeutron1 : public BulletNeutron {
    JEX_DECLARE_CLASS()

public:
    BulletNeutron1();
};
