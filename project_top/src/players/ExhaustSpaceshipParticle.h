#pragma once

#include <cstdint>

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// One soft puff of a ship's exhaust stream, recycled by its exhaust: it
// flies from _start to _end over its life, fading out.
class ExhaustSpaceshipParticle : public Renderable {
public:
    ExhaustSpaceshipParticle();

    // Progress through the life, 0 to 1.
    float _age = 0.0f;
    uint8_t _startAlpha = 0;
    Vec3 _start;
    Vec3 _end;
    // Life per second.
    float _rate = 0.0f;
    // Drawn only when set.
    bool _bLive = false;
};
