/*
 * Spins and grows a vortex sprite while adding streaks as child particles. The time spent in the
 * state sets both the hole's size and how many streaks may exist at once.
 */
#include "effects/EffectBlackHole.h"

#include <algorithm>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "effects/EffectEnergyPullParticle.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr double kFullSizeAge = 2.0;
}  // namespace

EffectBlackHole::EffectBlackHole(float x, float y, float z) : _centre(x, y, z) {
    const Vec3 none(0.0f, 0.0f, 1.0f);
    set(findResource<Skin>("blackHole:0"), &_centre, nullptr, &none);
}

EffectBlackHole::~EffectBlackHole() {}

void EffectBlackHole::tick(double t, double dt) {
    const double grow = 2.0 * timeInState + 1.0;
    // At 0.5 s the target is 2 x 2 = 4 streaks; at 2 s it is 5 x 5 = 25, which is also the cap, so
    // the streaks reach their full number as the hole reaches full size.
    const int32_t target = std::min(int32_t(grow * grow), kMostStreaks);
    if (countChildren() < target) spawnParticle();
    JexBase::tick(t, dt);
    rotation.z = float(-t);
    updateVisuals();
    setScale(float(std::min(timeInState, kFullSizeAge)));
}

void EffectBlackHole::draw() {
    JexBase::draw();
    Renderable::draw();
}

void EffectBlackHole::spawnParticle() {
    const float r1 = cosmeticRandom();
    const float r2 = cosmeticRandom();
    addLast(new EffectEnergyPullParticle(_centre.x, _centre.y, _centre.z, r1 * 250.0f + 50.0f,
                                         r2 * kTwoPi));
}
