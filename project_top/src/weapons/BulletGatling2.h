#pragma once

#include "weapons/BulletGatling.h"

// A heavier Vulcan tracer: 75 damage, width scale 0.85.
class BulletGatling2 : public BulletGatling {
    JEX_DECLARE_CLASS()

public:
    BulletGatling2();
};
