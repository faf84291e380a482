/*
 * Flies a spinning body along a fixed heading with a pulsing tail as a second renderable. Each
 * tick moves the body first and then derives the tail's place, turn and size from it, so the two
 * stay together. The comet marks itself dead once it has left the view.
 */
#include "cutscenes/PropComet.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

PropComet::PropComet(float x, float y, float z, float heading, float speed)
    : _moveSpeed(speed), _moveHeading(heading) {
    _pulsePhase = cosmeticRandom() * kTwoPi;
    const float sign = cosmeticSign();
    _spin = sign * (0.25f + 0.25f * cosmeticRandom());
    _tail.set(findResource<Skin>("cometTail:0"), nullptr, nullptr, nullptr);
    const Vec3 at(x, y, z);
    const Vec3 turn(0.0f, 0.0f, cosmeticRandom() * kTwoPi);
    set(findResource<Skin>("comet:0"), &at, &turn, nullptr);
}

void PropComet::tick(double, double dt) {
    const float hx = std::cos(_moveHeading);
    const float hy = std::sin(_moveHeading);
    const float travel = _moveSpeed * float(dt);
    position = Vec3(position.x + hx * travel, position.y + hy * travel, position.z);
    rotation.z += float(dt) * _spin;
    updateVisuals();
    // At scale 1 the length is 2.6, which puts the tail's origin 156 units from the body along the
    // heading.
    const float length = 2.6f * scale.x;
    _pulsePhase += 64.0f * float(dt);
    while (_pulsePhase >= kTwoPi) _pulsePhase -= kTwoPi;
    while (_pulsePhase < 0.0f) _pulsePhase += kTwoPi;
    // The pulse stretches the tail between 0.9 and 1.1 of its length, about ten times a second.
    const float q = 1.0f + 0.1f * std::cos(_pulsePhase);
    const Vec3 tailAt(position.x + hx * 60.0f * length, position.y + hy * 60.0f * length,
                      position.z);
    const Vec3 tailTurn(0.0f, 0.0f, _moveHeading);
    const Vec3 tailSize(q * length, length, 1.0f);
    _tail.set(nullptr, &tailAt, &tailTurn, &tailSize);
    if (!_tail.bVisible && hasLeftView(hx, hy)) bDead = true;
}

// Being outside is not enough: a comet beyond the right edge that flies left is still on its way
// in and must live. A zero component counts as leaving, since it would never bring the comet back.
// Without a camera the comet is kept.
bool PropComet::hasLeftView(float hx, float hy) const {
    const Context* context = JEX ? JEX->_currentContext : nullptr;
    if (!context || !context->_camera) return false;
    const ViewRect view = context->_camera->getVisibleRect(0.0f);
    const Vec3& p = position;
    return (p.x > view.right && hx >= 0.0f) || (p.x < view.left && hx <= 0.0f) ||
           (p.y > view.top && hy >= 0.0f) || (p.y < view.bottom && hy <= 0.0f);
}

void PropComet::draw() {
    Renderable::draw();
    _tail.draw();
}
