#pragma once

#include "bosses/GunTurret.h"

// A turret that shoots big eggs out of a tube.
class GunTurretEgg : public GunTurret {
    JEX_DECLARE_CLASS()

public:
    GunTurretEgg();

    void local_fire(float x, float y, float z, float heading) override;
};
