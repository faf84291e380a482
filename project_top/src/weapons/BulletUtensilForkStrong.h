#pragma once

#include "weapons/BulletUtensilFork.h"

// The golden fork: 450 damage, otherwise the plain fork.
class BulletUtensilForkStrong : public BulletUtensilFork {
    JEX_DECLARE_CLASS()

public:
    BulletUtensilForkStrong();
};
