#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// A glowing blue flare that grows in over two seconds and keeps sucking in
// streaks of light (children, at most one more per tick, at most 50), with a
// second, counter-rotating copy of itself glowing behind. It lives as long
// as its parent.
class EffectFlareBig : public Renderable {
public:
    static constexpr int32_t kMostStreaks = 50;

    EffectFlareBig(float x, float y, float z, double spawnRate);
    ~EffectFlareBig() override;

    void tick(double t, double dt) override;
    // The glow, the streaks, then the flare on top.
    void draw() override;
    void spawnPull();

    Vec3 _centre;
    Renderable _glow;
    double _spawnRate;
};
