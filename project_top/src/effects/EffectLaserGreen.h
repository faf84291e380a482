#pragma once

#include "effects/EffectLaser.h"

// The bugle's green zap: a laser flash over "laserGreen" with green flares.
class EffectLaserGreen : public EffectLaser {
public:
    EffectLaserGreen(float x, float y, float z, float length, float angle, int32_t powerIndex);
    ~EffectLaserGreen() override;
};
