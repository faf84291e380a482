/*
 * Places a streak by working out two distances from the centre in each tick, one for the head and
 * one for the tail, and stretching the sprite over the gap. The constructor fixes skin and
 * rotation once; tick then sets only position and size.
 */
#include "effects/EffectEnergyPull.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr float kFallsPerSecond = 4.0f;

// The distance from the centre after a fall of progress p: accelerating in.
float fallen(float radius, float p) {
    const float a = std::clamp(p, 0.0f, 1.0f);
    return radius * (1.0f - a * a);
}
}  // namespace

EffectEnergyPull::EffectEnergyPull(float centreX, float centreY, float centreZ, float radius,
                                   float angle)
    : _centre(centreX, centreY, centreZ), _angle(angle), _radius(radius) {
    bSkipVisibility = true;
    // The sprite's +x axis points at the centre.
    const Vec3 turn(0.0f, 0.0f, angle + kPi);
    set(findResource<Skin>("energyPull:0"), nullptr, &turn, nullptr);
}

EffectEnergyPull::~EffectEnergyPull() {}

void EffectEnergyPull::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const float p = float(kFallsPerSecond * timeInState);
    const float head = fallen(_radius, p);
    // The tail runs the head's curve one fall later, and the clamp holds it at the rim until p
    // passes 1. At p = 1.5 the head is at 0 and the tail at 0.75 of the radius.
    const float tail = fallen(_radius, p - 1.0f);
    const Vec3 where(_centre.x + head * std::cos(_angle), _centre.y + head * std::sin(_angle),
                     _centre.z);
    const float stretch = (tail - head) / skin->width;
    const Vec3 size(stretch, 0.5f * stretch, 1.0f);
    set(nullptr, &where, nullptr, &size);
    if (tail <= 0.0f) bDead = true;
}
