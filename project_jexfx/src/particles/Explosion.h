#pragma once

#include "particles/ParticleEmitter.h"

// A burst of fire: the frames of the texture "explosion", each particle at a
// random turn. A missing texture is fatal.
class Explosion : public ParticleEmitter {
public:
    Explosion(int32_t count, float x, float y, float z, float travelMin, float travelMax,
              float direction, float spread, double rateMin, double rateMax, float sizeMin,
              float sizeMax, UColor colour);
    ~Explosion() override;
};
