/*
 * Passes its arguments to ParticleEmitter with orientation off and the smoke texture's skins as
 * frames; the burst itself runs entirely in the base class.
 */
#include "particles/Smoke.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Texture.h"

Smoke::Smoke(int32_t count, float x, float y, float z, float travelMin, float travelMax,
             float direction, float spread, double rateMin, double rateMax, float sizeMin,
             float sizeMax, UColor colour)
    : ParticleEmitter(count, x, y, z, travelMin, travelMax, direction, spread, rateMin, rateMax,
                      sizeMin, sizeMax, false, colour, findResource<Texture>("smoke")) {}

Smoke::~Smoke() {}
