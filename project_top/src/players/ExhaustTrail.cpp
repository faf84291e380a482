/*
 * Moves a fixed set of puffs and restarts each one when its age reaches 1. The emission point,
 * angle, width and speed are read only in respawn, so a change reaches a puff at its next life and
 * those in flight keep their course.
 */
#include "players/ExhaustTrail.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"

ExhaustTrail::ExhaustTrail() {
    reset();
}

void ExhaustTrail::reset() {
    for (ExhaustTrailParticle& particle : _particles) {
        respawn(particle);
        // This must follow respawn, which sets the age to 0; random ages spread the restarts over
        // time.
        particle._age = cosmeticRandom();
    }
}

// Puffs from the middle of the line live longest and are largest.
void ExhaustTrail::respawn(ExhaustTrailParticle& particle) const {
    const float a = 2.0f * cosmeticRandom() - 1.0f;
    particle._age = 0.0f;
    const float lateral = _width * 0.5f * a;
    // In the middle the rate is 4, a life of a quarter second at scale 1; at either edge it is 8,
    // an eighth of a second at scale 0.5.
    particle._fadeRate = 4.0f * std::fabs(a) + 4.0f;
    particle._scale = 0.5f + 0.5f * std::cos(a * kPi / 2.0f);
    particle.scale = Vec3(particle._scale, particle._scale, particle._scale);
    particle._velocity = Vec3(_speed * std::cos(_angle), _speed * std::sin(_angle), 0.0f);
    particle.position = Vec3(_position.x + lateral * std::cos(_angle + kPi / 2.0f),
                             _position.y + lateral * std::sin(_angle + kPi / 2.0f), 0.0f);
    particle.updateVisuals();
}

void ExhaustTrail::tick(double t, double dt) {
    const float step = float(dt);
    for (ExhaustTrailParticle& particle : _particles) {
        particle.position.x += particle._velocity.x * step;
        particle.position.y += particle._velocity.y * step;
        particle.position.z += particle._velocity.z * step;
        particle.updateVisuals();
        // The alpha is taken before the age advances, while the age is still below 1, so it fits a
        // byte.
        particle.color.a = uint8_t(255.0f - 255.0f * particle._age);
        particle._age += step * particle._fadeRate;
        if (particle._age >= 1.0f) respawn(particle);
    }
}

void ExhaustTrail::draw() {
    for (ExhaustTrailParticle& particle : _particles) particle.draw();
}
