#pragma once

#include "bosses/GunTurret.h"

// A turret that opens a red fan of light, with a red flash at its muzzle.
class GunTurretBeam : public GunTurret {
    JEX_DECLARE_CLASS()

public:
    GunTurretBeam();

    void local_fire(float x, float y, float z, float heading) override;
};
