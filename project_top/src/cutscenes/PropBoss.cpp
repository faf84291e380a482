/*
 * Derives the whole pose from one flap phase, so body, bob and wings cannot drift apart; the scene
 * moves the boss through its base values, since position and scale are overwritten on every tick.
 */
#include "cutscenes/PropBoss.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"

PropBoss::PropBoss()
    : _flapPhase(cosmeticRandom()), _wingFrames(findResource<Texture>("chickenWings")) {
    set(findResource<Skin>("introBoss:0"), nullptr, nullptr, nullptr);
}

void PropBoss::tick(double, double dt) {
    _flapPhase = PropFrames::advance(_flapPhase, 1.0f, dt);
    const float w = float(std::cos(kTwoPiDouble * double(_flapPhase)));
    // At w = 1 the boss is lowest and widest: 1.03125 times the width and 1 / 1.03125 of the
    // height, which keeps the area constant.
    const float k = 1.0f + w * 0.03125f;
    const Vec3 at(_basePosition.x, _basePosition.y - 4.0f * w, _basePosition.z);
    const Vec3 size(_baseScale * k, _baseScale / k, 1.0f);
    set(nullptr, &at, nullptr, &size);
    Skin* wing = PropFrames::frame(
        _wingFrames, PropFrames::pingPong(_flapPhase, PropFrames::count(_wingFrames)));
    _wings.set(wing, &at, &rotation, &size);
}

void PropBoss::draw() {
    _wings.draw();
    Renderable::draw();
}
