/*
 * Computes size, eased position and spiral radius from f, the share of life that has passed. Only
 * the spin phase builds up from tick to tick, from a random start, so sparks of one burst do not
 * circle in step.
 */
#include "effects/EffectParticle.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr float kSpiralRadius = 20.0f;
constexpr float kSpinPerLife = 4.0f;
}  // namespace

EffectParticle::EffectParticle(float x, float y, float z, float distance, float angle, double rate,
                               UColor colour)
    : _start(x, y, z),
      _end(x + std::cos(angle) * distance, y + std::sin(angle) * distance, z),
      _rate(rate),
      _spinPhase(cosmeticRandom() * kTwoPi) {
    bSkipVisibility = true;
    color = colour;
    position = _start;
    set(findResource<Skin>("particle1:0"), nullptr, nullptr, nullptr);
}

EffectParticle::~EffectParticle() {}

void EffectParticle::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const double f = timeInState * _rate;
    if (f > 1.0) {
        bDead = true;
        return;
    }
    const float eased = float((1.0 - f) * (1.0 - f));
    // This falls fast at first: 1.4 at f = 0, about 0.46 at f = 0.5 and 0.15 at f = 1.
    const float size = (1.0f - eased) * -1.25f + 1.25f + 0.15f;
    // Scaling by the rate makes the spin add up to 4 radians over a whole life, however long that
    // is.
    _spinPhase += float(dt * kSpinPerLife * _rate);
    Vec3 where;
    interpolateVec3(where, _start, _end, float(f), kCurveEaseOut);
    const float radius = kSpiralRadius * float(f);
    where.x += radius * std::cos(_spinPhase);
    where.y += radius * std::sin(_spinPhase);
    const Vec3 size3(size, size, 1.0f);
    set(nullptr, &where, nullptr, &size3);
}
