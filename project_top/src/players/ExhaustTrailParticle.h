#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// One fading puff of a missile's smoke trail, recycled by its trail.
class ExhaustTrailParticle : public Renderable {
public:
    ExhaustTrailParticle();

    float _age = 0.0f;
    float _scale = 1.0f;
    Vec3 _velocity;
    // Life per second.
    float _fadeRate = 0.0f;
};
