/*
 * Turns two copies of one flare skin in opposite directions by the clock and gives both the same
 * scale. Before its base tick it compares the number of children with a target that rises with
 * age, and adds a streak when there are too few.
 */
#include "effects/EffectFlareBig.h"

#include <algorithm>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "effects/EffectEnergyPull.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr double kFlareGrownAge = 2.0;
}  // namespace

EffectFlareBig::EffectFlareBig(float x, float y, float z, double spawnRate)
    : _centre(x, y, z), _spawnRate(spawnRate) {
    Skin* flare = findResource<Skin>("flareBig:0");
    // Both grow in from nothing.
    const Vec3 none(0.0f, 0.0f, 1.0f);
    color = UColor(0, 192, 255, 255);
    set(flare, &_centre, nullptr, &none);
    _glow.color = UColor(0, 128, 255, 255);
    _glow.set(flare, &_centre, nullptr, &none);
}

EffectFlareBig::~EffectFlareBig() {}

void EffectFlareBig::tick(double t, double dt) {
    // The target grows with the square of the age: at a spawn rate of 1 it is 1 at the start, 4
    // after one second and 9 after two, until the cap holds it.
    const double wanted = (timeInState * _spawnRate + 1.0) * (timeInState * _spawnRate + 1.0);
    const int32_t target = std::min(int32_t(wanted), kMostStreaks);
    if (countChildren() < target) spawnPull();
    JexBase::tick(t, dt);
    // The scale equals the age in seconds, so the flare stops growing at twice its skin's size.
    const float s = float(std::min(timeInState, kFlareGrownAge));
    rotation.z = float(t);
    updateVisuals();
    _glow.rotation.z = float(-t);
    _glow.updateVisuals();
    setScale(s);
    _glow.scale.x = _glow.scale.y = s;
    _glow.updateVisuals();
}

void EffectFlareBig::draw() {
    _glow.draw();
    JexBase::draw();
    Renderable::draw();
}

void EffectFlareBig::spawnPull() {
    const float r1 = cosmeticRandom();
    const float r2 = cosmeticRandom();
    addLast(
        new EffectEnergyPull(_centre.x, _centre.y, _centre.z, r1 * 250.0f + 50.0f, r2 * kTwoPi));
}
