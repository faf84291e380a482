#pragma once

#include "bosses/GunTurret.h"

// A turret that fires thick green laser shots, with a spray of green sparks.
class GunTurretZap : public GunTurret {
    JEX_DECLARE_CLASS()

public:
    GunTurretZap();

    void local_fire(float x, float y, float z, float heading) override;
};
