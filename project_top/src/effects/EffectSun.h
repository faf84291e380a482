#pragma once

#include "gfx/Renderable.h"

// A sun with a corona behind it, one and a half times the sun's size, that
// turns once in 64π seconds and breathes by ±0.05 of the sun's size with the
// scene clock. Its scene places, scales and turns the sun; the corona follows
// from the next tick on. The corona shows only above the Low detail setting.
class EffectSun : public Renderable {
public:
    EffectSun();
    ~EffectSun() override;

    void tick(double t, double dt) override;
    void draw() override;

    Renderable _corona;
    float _coronaAngle = 0.0f;
};
