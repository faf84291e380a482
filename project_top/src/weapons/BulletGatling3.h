#pragma once

#include "weapons/BulletGatling.h"

// A heavier Vulcan tracer: 125 damage, width scale 1.0.
class BulletGatling3 : public BulletGatling {
    JEX_DECLARE_CLASS()

public:
    BulletGatling3();
};
