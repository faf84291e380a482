/*
 * Takes its whole motion from EffectEnergyPull and changes only the colour, once the base
 * constructor has run.
 */
#include "effects/EffectEnergyPullParticle.h"

EffectEnergyPullParticle::EffectEnergyPullParticle(float centreX, float centreY, float centreZ,
                                                   float radius, float angle)
    : EffectEnergyPull(centreX, centreY, centreZ, radius, angle) {
    color = UColor(0, 0, 0, 128);
}

EffectEnergyPullParticle::~EffectEnergyPullParticle() {}
