/*
 * The prop itself is the white and a member is the yolk, which takes over the white's position
 * each tick but not its turn. One cosine of scene time squashes both, the yolk less.
 */
#include "cutscenes/PropYolk.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

PropYolk::PropYolk() : _spin(5, 1.0f, true, false) {
    _spin.setValue(0.0f);
    const Vec3 turn(0.0f, 0.0f, -kHalfPi);
    _yolk.set(findResource<Skin>("yolkYolk:0"), nullptr, &turn, nullptr);
    set(findResource<Skin>("yolkWhite:0"), nullptr, nullptr, nullptr);
}

void PropYolk::tick(double t, double dt) {
    _spin.tick(t, dt);
    _wobble = std::max(0.0f, _wobble - 0.25f * float(dt));
    const float g = float(std::cos(16.0 * t));
    // With g and the wobble at 1, the white is 1.15 times as wide and 1 / 1.15 times as high, so
    // its area stays the same.
    const float k = 1.0f + 0.15f * g * _wobble;
    const Vec3 whiteSize(0.5f * k, 0.5f / k, 0.5f);
    const Vec3 turn(rotation.x, rotation.y, rotation.z + float(dt) * _spin.value);
    set(nullptr, nullptr, &turn, &whiteSize);
    const float m = 1.0f + 0.07f * g * _wobble;
    const Vec3 yolkSize(0.5f * m, 0.5f / m, 0.5f);
    _yolk.set(nullptr, &position, nullptr, &yolkSize);
}

void PropYolk::draw() {
    _yolk.draw();
    Renderable::draw();
}
