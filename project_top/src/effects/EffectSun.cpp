/*
 * Keeps the corona as a separate Renderable outside the sun's own transform and places it afresh
 * in each tick from the sun's position and x scale.
 */
#include "effects/EffectSun.h"

#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "shell/EffectDetail.h"
#include "world/Angles.h"

namespace {
constexpr float kCoronaTurnTime = 32.0f;
}  // namespace

EffectSun::EffectSun() {
    set(findResource<Skin>("sun:0"), nullptr, nullptr, nullptr);
    _corona.set(findResource<Skin>("sunCorona:0"), nullptr, nullptr, nullptr);
}

EffectSun::~EffectSun() {}

void EffectSun::tick(double t, double dt) {
    _coronaAngle += float(dt) / kCoronaTurnTime;
    // Swings between 1.45 and 1.55, one breath taking 2π seconds.
    const float k = 1.5f + 0.05f * float(std::cos(t));
    const Vec3 turn(0.0f, 0.0f, _coronaAngle + kQuarterPi);
    const Vec3 size(k * scale.x, k * scale.x, 1.0f);
    _corona.set(nullptr, &position, &turn, &size);
}

void EffectSun::draw() {
    if (EffectDetail::isHigh()) _corona.draw();
    Renderable::draw();
}
