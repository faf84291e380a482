#pragma once

#include "core/JexBase.h"
#include "core/UColor.h"

class Texture;

// A one-shot burst of particles fanned out around a direction, each with a
// random travel, life rate and size, all created at once; the emitter marks
// itself dead in the tick after its last particle died.
class ParticleEmitter : public JexBase {
public:
    // A count of 0 or less creates no particle. A spread of 2π or more is a
    // full circle. The texture's skins are the frames; it needs at least one.
    ParticleEmitter(int32_t count, float x, float y, float z, float travelMin, float travelMax,
                    float direction, float spread, double rateMin, double rateMax, float sizeMin,
                    float sizeMax, bool bOrient, UColor colour, Texture* texture);
    ~ParticleEmitter() override;

    void tick(double t, double dt) override;
};
