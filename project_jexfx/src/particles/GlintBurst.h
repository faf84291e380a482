#pragma once

#include "core/JexBase.h"
#include "core/UColor.h"

// Twinkling stars fanned out around a direction; the burst marks itself dead
// once its last glint has died.
class GlintBurst : public JexBase {
public:
    GlintBurst(int32_t count, float x, float y, float z, float travelMin, float travelMax,
               float direction, float spread, UColor colour, double rate);
    ~GlintBurst() override;

    void tick(double t, double dt) override;
};
