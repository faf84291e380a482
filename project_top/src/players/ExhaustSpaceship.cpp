/*
 * Draws a flickering flame from one stretched skin and recycles a fixed set of particles as the
 * stream behind it. setThrust turns width and thrust into scales and a travel distance that tick
 * and respawn read later, so a change reaches the flame at the next tick but a particle only at
 * its next life. Particle paths are computed from the flame's own position and rotation, so a
 * particle in flight does not follow a turning ship.
 */
#include "players/ExhaustSpaceship.h"

#include <algorithm>
#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Interpolation.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "shell/EffectDetail.h"

Skin* ExhaustSpaceship::flameSkin(int colorIndex) {
    const auto* texture = findResource<Texture>("exhaustSpaceship");
    // clang-format off
    JEX_ASSERT(colorIndex<int(texture->skins.size()));
    // clang-format on
    return texture->skins[size_t(colorIndex)].get();
}

ExhaustSpaceship::ExhaustSpaceship() {
    bSkipVisibility = true;
    // The colour must be chosen first, because it sets the skin whose height the next line divides
    // by.
    colorizeExhaust(0);
    _widthScale = _width / skin->height;
    for (ExhaustSpaceshipParticle& particle : _particles) {
        // respawn keeps the fraction of the age, so these random ages stagger the particles
        // instead of letting them restart together.
        particle._age = cosmeticRandom();
        respawn(particle);
        // respawn has just set the flag and used the position held during construction, so this
        // first life stays unseen.
        particle._bLive = false;
    }
}

void ExhaustSpaceship::setThrust(float width, float thrust) {
    _width = width;
    _thrust = thrust;
    // A width of 16 at thrust 1.5 becomes 24 and the travel 90; at thrust 0.5 the width stays 16
    // and the travel is 30.
    if (thrust > 1.0f) _width = width * thrust;
    _widthScale = _width / skin->height;
    _thrustScale = thrust;
    _travel = thrust * BASE_TRAVEL;
}

void ExhaustSpaceship::colorizeExhaust(int colorIndex) {
    // clang-format off
    JEX_ASSERT(colorIndex<4);
    JEX_ASSERT(colorIndex>=0);
    // clang-format on
    Skin* flame = flameSkin(colorIndex);
    if (skin != flame) skin = flame;
}

void ExhaustSpaceship::clearParticles() {
    // Only the flag is cleared. The age runs on in tick, and the respawn at its end shows the
    // particle again.
    for (ExhaustSpaceshipParticle& particle : _particles) particle._bLive = false;
}

// The stream leaves opposite the flame's direction, widest and brightest in
// its middle; the age beyond a full life carries over into the next one.
void ExhaustSpaceship::respawn(ExhaustSpaceshipParticle& particle) const {
    // a runs from -1 to 1 across the flame. In the middle the scale is 1 and the alpha 160; at
    // either edge they are 0.5 and 32.
    const float a = 2.0f * cosmeticRandom() - 1.0f;
    const float lateral = _width * 0.5f * a;
    particle._age = std::fmod(particle._age, 1.0f);
    particle._rate = 1.3f;
    particle.setScale(0.5f + 0.5f * std::cos(a * kPi / 2.0f));
    const float theta = rotation.z + kPi;
    particle._start = Vec3(position.x + lateral * std::cos(theta + kPi / 2.0f),
                           position.y + lateral * std::sin(theta + kPi / 2.0f), position.z);
    particle._end = Vec3(particle._start.x + _travel * std::cos(theta),
                         particle._start.y + _travel * std::sin(theta), particle._start.z);
    particle._startAlpha = uint8_t(160.0f - 128.0f * std::fabs(a));
    particle._bLive = true;
}

void ExhaustSpaceship::tick(double t, double dt) {
    // At thrust 1 the length swings by an eighth either way, and from thrust 2 on by a quarter.
    // The width is divided by a weaker share of the same swing, so the flame thins a little as it
    // stretches.
    const float amplitude = std::min(_thrust * 0.125f, 0.25f);
    const float c = float(std::sin(64.0 * t)) * amplitude;
    scale = Vec3((1.0f + c) * _thrustScale, _widthScale / (1.0f + c / 4.0f), 1.0f);
    updateVisuals();
    if (!EffectDetail::isSetHigh()) return;
    for (ExhaustSpaceshipParticle& particle : _particles) {
        particle._age += float(dt) * particle._rate;
        // Restarting before the lines below keeps the age under 1 there, so the alpha cannot turn
        // negative before it is converted to a byte.
        if (particle._age >= 1.0f) respawn(particle);
        interpolateVec3(particle.position, particle._start, particle._end, particle._age, 2);
        particle.updateVisuals();
        particle.color.a = uint8_t(particle._startAlpha * (1.0f - particle._age));
    }
}

void ExhaustSpaceship::draw() {
    Renderable::draw();
    for (ExhaustSpaceshipParticle& particle : _particles) {
        if (particle._bLive) particle.draw();
    }
}
