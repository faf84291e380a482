#pragma once

#include "core/UColor.h"
#include "core/Vec3.h"
#include "gfx/Renderable.h"

// One spark of a burst: it eases out from its start to its end over 1 / rate
// seconds, circling on a spiral whose radius grows to 20 units, and shrinks
// from 1.4 to 0.15; then it marks itself dead. Never culled.
class EffectParticle : public Renderable {
public:
    EffectParticle(float x, float y, float z, float distance, float angle, double rate,
                   UColor colour);
    ~EffectParticle() override;

    void tick(double t, double dt) override;

    Vec3 _start;
    Vec3 _end;
    double _rate;
    float _spinPhase;
};
