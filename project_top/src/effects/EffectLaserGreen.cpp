#include "effects/EffectLaserGreen.h"

#include "effects/EffectResources.h"

EffectLaserGreen::EffectLaserGreen(float x, float y, float z, float length, float angle,
                                   int32_t powerIndex)
    : EffectLaser(x, y, z, length, angle, powerIndex, EffectResources::findTexture("laserGreen"),
                  EffectResources::findQuad("flareSmall:0"), UColor(0, 255, 0, 255)) {}

EffectLaserGreen::~EffectLaserGreen() {}
