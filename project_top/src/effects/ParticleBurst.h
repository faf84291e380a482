#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UColor.h"

// A handful of sparks thrown out of one point, in a cone or all around; it
// holds the sparks as children and marks itself dead once the last is gone.
// Sparks towards the edge of a cone fly shorter, down to nothing at its rim.
class ParticleBurst : public JexBase {
public:
    // Direction and spread in radians; a spread of a full circle or more
    // sends every spark its whole drawn distance.
    ParticleBurst(int32_t count, float x, float y, float z, float distanceMin, float distanceMax,
                  float direction, float spread, double rate, UColor colour);
    ~ParticleBurst() override;

    void tick(double t, double dt) override;
};
