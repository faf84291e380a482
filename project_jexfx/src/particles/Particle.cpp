/*
 * Slides a sprite along a line fixed at construction while stepping through the texture's skins.
 * Each tick derives both position and frame from the same life share p, so motion and animation
 * end together.
 */
#include "particles/Particle.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "gfx/Texture.h"

Particle::Particle(float x, float y, float z, float travel, float direction, double rate,
                   float size, bool bOrient, UColor colour, Texture* texture)
    : _texture(texture),
      _start(x, y, z),
      _end(x + travel * std::cos(direction), y + travel * std::sin(direction), z),
      _rate(rate) {
    bSkipVisibility = true;
    color = colour;
    rotation.z = bOrient ? direction : cosmeticRandom() * kTwoPi;
    scale.x = scale.y = size;
    updateVisuals();
}

Particle::~Particle() {}

void Particle::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const float p = float(timeInState * _rate);
    // Leaving here keeps p at 1 or below, so the frame index below cannot run past the last skin.
    if (p > 1.0f) {
        bDead = true;
        return;
    }
    Vec3 where;
    interpolateVec3(where, _start, _end, p, kCurveEaseOut);
    // With 5 skins the index is 4p cut to a whole number: p = 0.5 shows skin 2.
    const int frame = int(float(_texture->skins.size() - 1) * p);
    set(_texture->skins[size_t(frame)].get(), &where, nullptr, nullptr);
}
