/*
 * Plays an egg hitting a surface and sliding down it, in two phases chosen by age: squash for the
 * first quarter second, then slide until the white is out of view. White and yolk are members that
 * take the splat's matrix as their parent, so moving the splat moves both, while each phase shapes
 * them within its frame.
 */
#include "effects/EffectEggSplat.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "effects/EffectSound.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {
constexpr double kImpactTime = 0.25;
constexpr double kSqueakTime = 0.5;
// The white's slide reaches its longest at 5 s.
constexpr double kSlideQuarterWave = 4.75;
constexpr float kYolkRise = 150.0f;
constexpr float kFall = 150.0f;
}  // namespace

EffectEggSplat::EffectEggSplat(float x, float y, float z, float size)
    : _squeak(findResource<Sound>("glassSqueak")) {
    _white.set(findResource<Skin>("splatWhite:0"), nullptr, nullptr, nullptr);
    _yolk.set(findResource<Skin>("splatYolk:0"), nullptr, nullptr, nullptr);
    // The white is turned by up to 22.5 degrees either way, the yolk by up to 45.
    _white.rotation.z = float(cosmeticRandom() * (kPiDouble / 4) - kPiDouble / 8);
    _white.updateVisuals();
    _yolk.rotation.z = float(cosmeticRandom() * (kPiDouble / 2) - kPiDouble / 4);
    _yolk.updateVisuals();
    const Vec3 where(x, y, z);
    const Vec3 scaled(size, size, 1.0f);
    set(nullptr, &where, nullptr, &scaled);
    // Bigger eggs splash deeper.
    const float f = std::clamp(size - 0.5f, 0.0f, 1.0f);
    // A size of 1.5 or more gives a pitch of 0.5 to 0.75, a size of 0.5 or less 1 to 1.25.
    EffectSound::playAtPitch(findResource<Sound>("eggSplat"),
                             1.0f - 0.5f * f + 0.25f * cosmeticRandom());
}

EffectEggSplat::~EffectEggSplat() {}

void EffectEggSplat::updateVisuals() {
    Renderable::updateVisuals();
    _white.setParentMatrix(xform);
    _yolk.setParentMatrix(xform);
}

void EffectEggSplat::draw() {
    _white.draw();
    _yolk.draw();
}

void EffectEggSplat::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const double age = timeInState;
    // True only in the tick that crosses 0.5 s, for example from 0.45 to 0.55, so the squeak plays
    // once at any frame rate.
    if (age >= kSqueakTime && age - dt < kSqueakTime) {
        EffectSound::playAtPitch(_squeak, cosmeticRandom() * 0.25f + 0.75f);
    }
    if (age < kImpactTime) {
        squash(age);
    } else {
        slide(age, dt);
    }
}

// The white swells from half size to full; the yolk squashes and stretches
// with its area kept, dying down.
void EffectEggSplat::squash(double age) {
    const double p = 4.0 * age;
    // The white overshoots to about 1.21 at p = 2/3 and comes back to about 1 at p = 1, where the
    // sine is 0.7071.
    _white.scale.x = _white.scale.y =
        float(0.5 + 0.7072135785007072 * std::sin(3 * kPiDouble / 4 * p));
    // At p = 0.25 the sine is 1 and k = 1.1875. The factor before the sine falls to 0 at p = 1, so
    // the yolk is back in shape when the slide takes over.
    const double k = 1.0 + (0.25 - 0.25 * p) * std::sin(2.0 * kPiDouble * p);
    _yolk.scale = Vec3(float(k), float(1.0 / k), 1.0f);
    _white.updateVisuals();
    _yolk.updateVisuals();
}

void EffectEggSplat::slide(double age, double dt) {
    // At 5 s the sine is 1: the white is then twice as long and 1 / 1.25 = 0.8 times as wide.
    // After that s falls and the stretch goes back.
    const double s = std::sin(kPiDouble / 2 * (age - kImpactTime) / kSlideQuarterWave);
    // Uses the second scale, so the scale that squash left behind stays in force.
    _white.secondScale = Vec3(float(1.0 / (0.25 * s + 1.0)), float(s + 1.0), 1.0f);
    _yolk.position = Vec3(0.0f, kYolkRise * float(s), 0.0f);
    _white.updateVisuals();
    _yolk.updateVisuals();
    _velocity.y -= kFall * float(dt);
    position.x += _velocity.x * float(dt);
    position.y += _velocity.y * float(dt);
    position.z += _velocity.z * float(dt);
    // Comes after the move, so that both members get the matrix of the new position.
    updateVisuals();
    // The splat has no skin of its own, so the white's visibility decides when it ends.
    if (!_white.bVisible) bDead = true;
}
