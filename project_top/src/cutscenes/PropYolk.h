#pragma once

#include "anim/InterpolatedValue.h"
#include "gfx/Renderable.h"

// A fried egg: the white turns at an eased spin rate and, with a wobble set,
// both parts quiver like jelly at 16 radians per second of scene time while
// the wobble dies away over 4 s. The yolk keeps its own rotation.
class PropYolk : public Renderable {
public:
    PropYolk();
    void tick(double t, double dt) override;
    // The yolk, then the white.
    void draw() override;

    void setSpin(float target, float speed) { _spin.setTarget(target, speed); }
    void setWobble(float amount) { _wobble = amount; }

    InterpolatedValue _spin;
    Renderable _yolk;
    float _wobble = 0.0f;
};
