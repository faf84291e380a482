#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// A spinning dark vortex that grows in over two seconds and keeps pulling
// dark streaks (children, at most one more per tick, up to 25) into the
// point where it was made, wherever its scene moves it later.
class EffectBlackHole : public Renderable {
public:
    static constexpr int32_t kMostStreaks = 25;

    EffectBlackHole(float x, float y, float z);
    ~EffectBlackHole() override;

    void tick(double t, double dt) override;
    // The streaks, then the hole on top of them.
    void draw() override;
    void spawnParticle();

    Vec3 _centre;
};
