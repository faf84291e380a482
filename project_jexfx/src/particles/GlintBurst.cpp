/*
 * Creates all glints at once, each with its own direction and travel from drawFanPiece but with a
 * shared colour and rate.
 */
#include "particles/GlintBurst.h"

#include "anim/FanPiece.h"
#include "particles/Glint.h"

GlintBurst::GlintBurst(int32_t count, float x, float y, float z, float travelMin, float travelMax,
                       float direction, float spread, UColor colour, double rate) {
    for (int32_t i = 0; i < count; ++i) {
        const FanPiece piece = drawFanPiece(direction, spread, travelMin, travelMax);
        addLast(new Glint(x, y, z, piece.travel, piece.direction, colour, rate));
    }
}

GlintBurst::~GlintBurst() {}

void GlintBurst::tick(double t, double dt) {
    JexBase::tick(t, dt);
    // A burst built with a count of 0 has no child and dies in its first tick.
    if (!_firstChild) bDead = true;
}
