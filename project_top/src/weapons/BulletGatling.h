#pragma once

#include "weapons/BulletVulcan.h"

// The Vulcan Chaingun's tracer: 50 damage of type 2, half as wide as its
// skin, drawn whole from the muzzle on. BulletGatling2 and BulletGatling3
// are the heavier, wider kinds.
class BulletGatling : public BulletVulcan {
    JEX_DECLARE_CLASS()

public:
    BulletGatling();

    // The damage, then on a client with detail on a small white flare at
    // the impact point.
    void local_impact(HitCircle* areaHit, float x, float y, float z) override;

protected:
    void makeKind(int amount, float widthScale);
};
