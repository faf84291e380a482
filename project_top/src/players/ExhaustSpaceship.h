#pragma once

#include <array>

#include "gfx/Renderable.h"
#include "players/ExhaustSpaceshipParticle.h"

// The engine flame of a spaceship: a flickering flame sprite that points
// along the object's rotation about z, longer and thinner the stronger the
// thrust, and, with the detail setting above 0, a stream of soft particles
// blown out behind it. Purely visual and never replicated: its owner places
// it, feeds it the thrust and ticks and draws it. Its particles are made
// once and recycled, so nothing is allocated while it burns.
class ExhaustSpaceship : public Renderable {
public:
    static constexpr int PARTICLES = 10;
    static constexpr float BASE_WIDTH = 16.0f;
    static constexpr float BASE_TRAVEL = 60.0f;

    // The flame in colour 0, every particle in the middle of an invisible
    // first life.
    ExhaustSpaceship();

    // The flame's width across and its thrust along; a thrust above 1 also
    // widens it.
    void setThrust(float width, float thrust);
    // The flame of player colorIndex (0 to 3; 4 or more is fatal).
    void colorizeExhaust(int colorIndex);
    // Skin colorIndex of the flame texture, which the ships' wing trails
    // wear too.
    static Skin* flameSkin(int colorIndex);
    // Hides every particle until its next life.
    void clearParticles();
    // The flicker, then the particles.
    void tick(double t, double dt) override;
    // The flame, then the live particles.
    void draw() override;

    std::array<ExhaustSpaceshipParticle, PARTICLES> _particles;
    int _particleCount = PARTICLES;
    float _thrustScale = 1.0f;
    float _widthScale = 1.0f;
    float _width = BASE_WIDTH;
    float _travel = BASE_TRAVEL;
    float _thrust = 1.0f;

private:
    void respawn(ExhaustSpaceshipParticle& particle) const;
};
