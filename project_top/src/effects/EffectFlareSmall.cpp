/*
 * Derives scale and rotation from its own progress counter, not from timeInState, and does not
 * call the base tick.
 */
#include "effects/EffectFlareSmall.h"

#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr float kTurnPerLife = 5.0f;
}  // namespace

EffectFlareSmall::EffectFlareSmall(float x, float y, float z) {
    const Vec3 where(x, y, z);
    const Vec3 none(0.0f, 0.0f, 1.0f);
    set(findResource<Skin>("flareSmall:2"), &where, nullptr, &none);
}

EffectFlareSmall::~EffectFlareSmall() {}

void EffectFlareSmall::tick(double, double dt) {
    _progress += float(_progressRate * dt);
    // Half a sine wave: 0 at progress 0, 1 at 0.5 and 0 again at 1.
    setScale(std::sin(kPi * _progress));
    rotation.z = kTurnPerLife * _progress;
    updateVisuals();
    if (_progress >= 1.0f) bDead = true;
}
