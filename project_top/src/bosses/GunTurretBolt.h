#pragma once

#include "bosses/GunTurret.h"

// A turret that fires fast purple bolts, with a purple flash at its muzzle.
class GunTurretBolt : public GunTurret {
    JEX_DECLARE_CLASS()

public:
    GunTurretBolt();

    void local_fire(float x, float y, float z, float heading) override;
};
