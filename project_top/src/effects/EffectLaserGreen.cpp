/*
 * Supplies its own ray texture, flare skin and green tint to the protected EffectLaser
 * constructor; scrolling, flicker and fading are inherited unchanged.
 */
#include "effects/EffectLaserGreen.h"

#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

EffectLaserGreen::EffectLaserGreen(float x, float y, float z, float length, float angle,
                                   int32_t powerIndex)
    : EffectLaser(x, y, z, length, angle, powerIndex, findResource<Texture>("laserGreen"),
                  findResource<Quad>("flareSmall:0"), UColor(0, 255, 0, 255)) {}

EffectLaserGreen::~EffectLaserGreen() {}
