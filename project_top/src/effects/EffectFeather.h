#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// A feather that drifts from a point towards the point distance units away
// in direction angle, then marks itself dead. Never culled.
class EffectFeather : public Renderable {
public:
    EffectFeather(float x, float y, float z, float angle, float distance);

    void tick(double t, double dt) override;

    Vec3 _start;
    Vec3 _end;
    double _age = 0.0;
};
