#pragma once

#include "effects/EffectEnergyPull.h"

// A dark streak falling into a black hole: a streak in black at half opacity.
class EffectEnergyPullParticle : public EffectEnergyPull {
public:
    EffectEnergyPullParticle(float centreX, float centreY, float centreZ, float radius,
                             float angle);
    ~EffectEnergyPullParticle() override;
};
