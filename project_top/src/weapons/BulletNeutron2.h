#pragma once

#include "weapons/BulletNeutron.h"

// The heaviest neutron shot: 500 damage, margin 8, 576 units/s.
class BulletNeutron2 : public BulletNeutron {
    JEX_DECLARE_CLASS()

public:
    BulletNeutron2();
};
