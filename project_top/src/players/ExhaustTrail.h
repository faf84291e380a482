#pragma once

#include <array>

#include "core/JexBase.h"
#include "core/Vec3.h"
#include "players/ExhaustTrailParticle.h"

// The smoke trail a missile leaves: puffs that leave a line across the
// emission point in one direction and fade out, each starting again at the
// emission point when it has faded. Purely visual and never replicated: the
// owner sets the emission point, direction, width and speed before each tick
// and draws it. Its particles are made once and recycled.
class ExhaustTrail : public JexBase {
public:
    static constexpr int PARTICLES = 20;

    // Every particle at a random point of its life.
    ExhaustTrail();

    // Every particle starts again, each at a random point of its life.
    void reset();
    void tick(double t, double dt) override;
    void draw() override;

    Vec3 _position;
    float _angle = 0.0f;
    float _width = 8.0f;
    float _speed = 100.0f;
    std::array<ExhaustTrailParticle, PARTICLES> _particles;
    int _particleCount = PARTICLES;

private:
    void respawn(ExhaustTrailParticle& particle) const;
};
