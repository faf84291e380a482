/*
 * Adds up three movements, an eased path from start to end, a sideways sway that widens with age
 * and a steady sink. All of them follow from the age, so only the flip phase is carried from tick
 * to tick.
 */
#include "effects/EffectFeather.h"

#include <algorithm>
#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

namespace {
constexpr double kShrinkFrom = 0.85;
constexpr float kSinkSpeed = 64.0f;
constexpr float kSway = 16.0f;
}  // namespace

EffectFeather::EffectFeather(float x, float y, float z, float angle, float distance)
    : _start(x, y, z),
      _end(x + distance * std::cos(angle), y + distance * std::sin(angle), z),
      _life(cosmeticRandom() * 1.5 + 1.5),
      _swayFrequency(2.0 * cosmeticRandom() + 2.0),
      _swayPhase(cosmeticRandom() * kTwoPiDouble),
      _size(cosmeticRandom() * 0.39999998f + 1.0f),
      _texture(findResource<Texture>("feather")) {
    const float sign = cosmeticSign();
    _frameSpeed = sign * (cosmeticRandom() * 2.5f + 0.5f);
    _framePhase = cosmeticRandom();
    bSkipVisibility = true;
}

EffectFeather::~EffectFeather() {}

void EffectFeather::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const double age = timeInState;
    if (_life < age) {
        bDead = true;
        return;
    }
    Vec3 base;
    // The curve gets the age in seconds, not the share of life, so a long-lived feather puffs out
    // as fast as a short-lived one.
    interpolateVec3(base, _start, _end, float(age), kCurveEaseOut);
    const double f = age / _life;
    const double swayWeight = std::clamp(f, 0.0, 1.0);
    // With a life of 2 the shrinking starts at 1.7; at age 1.85 g is 0.5 and the feather is half
    // its size.
    const double g = (age - kShrinkFrom * _life) / (_life - kShrinkFrom * _life);
    const float drawnSize = float(1.0 - std::clamp(g, 0.0, 1.0)) * _size;
    // _frameSpeed can be negative, so the phase is wrapped from both sides; the frame index below
    // relies on that range.
    _framePhase += float(dt * _frameSpeed * (1.0 - f));
    while (_framePhase >= 1.0f) _framePhase -= 1.0f;
    while (_framePhase < 0.0f) _framePhase += 1.0f;
    const Vec3 where(
        base.x + float(swayWeight * kSway * std::cos(age * _swayFrequency + _swayPhase)),
        base.y - kSinkSpeed * float(age), base.z);
    const size_t frame = size_t(_framePhase * float(_texture->skins.size() - 1));
    const Vec3 size(drawnSize, drawnSize, 1.0f);
    set(_texture->skins[frame].get(), &where, nullptr, &size);
}
