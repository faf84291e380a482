/*
 * Builds a whole burst in the constructor by drawing random values for each particle and adding it
 * as a child. From then on the particles move and die by themselves, and the emitter's tick only
 * watches for the last one to go.
 */
#include "particles/ParticleEmitter.h"

#include "anim/FanPiece.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "gfx/Texture.h"
#include "particles/Particle.h"

ParticleEmitter::ParticleEmitter(int32_t count, float x, float y, float z, float travelMin,
                                 float travelMax, float direction, float spread, double rateMin,
                                 double rateMax, float sizeMin, float sizeMax, bool bOrient,
                                 UColor colour, Texture* texture) {
    // Particle::tick computes its frame from size() - 1, which would wrap round for an empty list.
    JEX_ASSERT(!texture->skins.empty());
    const float lowRate = float(rateMin);
    const float highRate = float(rateMax);
    for (int32_t i = 0; i < count; ++i) {
        const FanPiece piece = drawFanPiece(direction, spread, travelMin, travelMax);
        // For rates 1 to 3 a draw of 0.5 gives 2, a life of half a second.
        const float rate = lowRate + cosmeticRandom() * (highRate - lowRate);
        const float size = sizeMin + cosmeticRandom() * (sizeMax - sizeMin);
        addLast(new Particle(x, y, z, piece.travel, piece.direction, rate, size, bOrient, colour,
                             texture));
    }
}

ParticleEmitter::~ParticleEmitter() {}

void ParticleEmitter::tick(double t, double dt) {
    JexBase::tick(t, dt);
    if (!_firstChild) bDead = true;
}
