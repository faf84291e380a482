/*
 * Moves a spinning star from its start to an end point fixed at construction, and shrinks it on
 * the way. Each tick turns the time in state into a life share p, from which position and size
 * follow directly; only the spin is accumulated.
 */
#include "particles/Glint.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Skin.h"

namespace {
constexpr float kSpinPerLife = 4.0f;
constexpr float kBirthScale = 1.5f;
}  // namespace

Glint::Glint(float x, float y, float z, float travel, float direction, UColor colour, double rate)
    : _start(x, y, z),
      _end(x + travel * std::cos(direction), y + travel * std::sin(direction), z),
      _rate(rate),
      _spin(cosmeticRandom() * kTwoPi) {
    bSkipVisibility = true;
    set(findResource<Skin>("glint:0"), nullptr, nullptr, nullptr);
    rotation.z = _spin;
    color = colour;
}

Glint::~Glint() {}

void Glint::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const float p = float(timeInState * _rate);
    if (p > 1.0f) {
        bDead = true;
        return;
    }
    // The rate cancels out over a life: at rate 2 the star turns 8 radians per second for half a
    // second, 4 in all.
    _spin += float(kSpinPerLife * _rate * dt);
    // The size falls slowly at first: 1.5 at birth, 1.125 at half life, 0 at the end.
    const float size = kBirthScale * (1.0f - p * p);
    const Vec3 sized(size, size, 1.0f);
    const Vec3 turned(0.0f, 0.0f, _spin);
    Vec3 where;
    interpolateVec3(where, _start, _end, p, kCurveEaseOut);
    set(nullptr, &where, &turned, &sized);
}
