#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// One streak falling into a centre point: its head falls from the rim to the
// centre in the first quarter second, accelerating, its tail follows in the
// second; the sprite stretches over the gap between them and marks itself
// dead after half a second. Never culled.
class EffectEnergyPull : public Renderable {
public:
    EffectEnergyPull(float centreX, float centreY, float centreZ, float radius, float angle);
    ~EffectEnergyPull() override;

    void tick(double t, double dt) override;

    Vec3 _centre;
    float _angle;
    float _radius;
};
