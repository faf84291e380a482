/*
 * Throws a piece with random velocity and spin, moves it on under gravity each tick and ends it
 * below the view.
 */
#include "effects/EffectDebris.h"

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "gfx/Camera.h"

namespace {
constexpr float kGravity = 256.0f;
}  // namespace

EffectDebris::EffectDebris(Skin* pieceSkin, float x, float y, float z) {
    // At 128 to 256 units per second upward, gravity of 256 brings the piece to its peak after 0.5
    // to 1 second.
    _velocity.y = cosmeticRandom() * 128.0f + 128.0f;
    _velocity.x = cosmeticRandom() * 512.0f - 256.0f;
    const float sign = cosmeticSign();
    _spin = sign * (cosmeticRandom() * kTwoPi + kTwoPi);
    const Vec3 where(x, y, z);
    set(pieceSkin, &where, nullptr, nullptr);
}

EffectDebris::~EffectDebris() {}

void EffectDebris::tick(double, double dt) {
    _angle += float(dt) * _spin;
    _velocity.y -= kGravity * float(dt);
    const Vec3 where(position.x + _velocity.x * float(dt), position.y + _velocity.y * float(dt),
                     position.z + _velocity.z * float(dt));
    const Vec3 turn(0.0f, 0.0f, _angle);
    set(nullptr, &where, &turn, nullptr);
    // Both tests are needed: a piece whose centre is below the edge may still show its upper part.
    if (where.y < -Camera::halfHeight() && !bVisible) bDead = true;
}
