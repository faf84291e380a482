#pragma once

#include "anim/InterpolatedValue.h"
#include "anim/InterpolatedVector.h"
#include "gfx/Renderable.h"

// The villains' battle station at one of four stages of construction: a
// body, a roving eye that eases to the offsets its scene gives it and glows
// magenta before the station fires, and the stage's scaffolding on top. The
// members are placed in the station's own frame and turn and scale with it.
class PropYolkStar : public Renderable {
public:
    // Stage 0 to 3 picks skin stage + 2 of the station's texture.
    explicit PropYolkStar(int stage);
    void tick(double t, double dt) override;
    // Body, eye, then the stage on top.
    void draw() override;
    void updateVisuals() override;

    void moveEye(float x, float y, float z) { _eyeOffset.setTarget(x, y, z); }
    void setEyeGlow(float target, float speed) { _eyeGlow.setTarget(target, speed); }

    InterpolatedVector _eyeOffset;
    InterpolatedValue _eyeGlow;
    Renderable _body;
    Renderable _stageOverlay;
    Renderable _eye;
};
