#pragma once

#include "particles/ParticleEmitter.h"

// A puff of smoke: the frames of the texture "smoke", each particle at a
// random turn. A missing texture is fatal.
class Smoke : public ParticleEmitter {
public:
    Smoke(int32_t count, float x, float y, float z, float travelMin, float travelMax,
          float direction, float spread, double rateMin, double rateMax, float sizeMin,
          float sizeMax, UColor colour);
    ~Smoke() override;
};
