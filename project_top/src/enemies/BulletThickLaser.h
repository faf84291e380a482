#pragma once

#include "weapons/BulletVulcan.h"

// The turrets' thick green laser: a long streak that grows out of the
// muzzle, flies straight and stops visibly at the first ship circle it
// touches. Fired without an owner, so it strikes only the players' circles.
class BulletThickLaser : public BulletVulcan {
    JEX_DECLARE_CLASS()

public:
    BulletThickLaser();

    // The damage, then on a client, whatever the detail setting, a large
    // green flare at the impact point.
    void local_impact(HitCircle* areaHit, float x, float y, float z) override;
};
