#pragma once

#include "gfx/Renderable.h"

// A flash that shrinks away in a quarter of a second while streaks of light
// fly out of it. A colour of 0 means an orange-red flash with white streaks;
// any other colour tints both. The burst marks itself dead once the flash is
// gone and its last spark has died.
class SparkBurst : public Renderable {
public:
    SparkBurst(int32_t count, float x, float y, float z, float travelMin, float travelMax,
               float direction, float spread, UColor colour, double rate, float flashSize);
    ~SparkBurst() override;

    void tick(double t, double dt) override;
    // The sparks first, so that the flash covers them.
    void draw() override;

    float _flashSize;
};
