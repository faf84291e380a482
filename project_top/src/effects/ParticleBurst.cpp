/*
 * Each spark's travel and direction are drawn once, at construction; after that the children move
 * themselves and the burst just watches its child list run empty.
 */
#include "effects/ParticleBurst.h"

#include "anim/FanPiece.h"
#include "effects/EffectParticle.h"

ParticleBurst::ParticleBurst(int32_t count, float x, float y, float z, float distanceMin,
                             float distanceMax, float direction, float spread, double rate,
                             UColor colour) {
    for (int32_t i = 0; i < count; ++i) {
        const FanPiece piece = drawFanPiece(direction, spread, distanceMin, distanceMax);
        addLast(new EffectParticle(x, y, z, piece.travel, piece.direction, rate, colour));
    }
}

ParticleBurst::~ParticleBurst() {}

void ParticleBurst::tick(double t, double dt) {
    JexBase::tick(t, dt);
    // A count of zero or less adds no spark.
    if (!_firstChild) bDead = true;
}
