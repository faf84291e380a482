#pragma once

#include "core/ObjectRef.h"
#include "core/Packet.h"
#include "enemies/Enemy.h"

// A spinning comet with a flickering tail that rises up the screen. It has
// the same health on every planet and at every size, never attacks, always
// drops a coin, and the server lets it go once it has passed an edge by
// twice its picture's scaled width while still moving away.
class Comet : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Spin, tail phase, points, skin, drops; the tail on client copies.
    Comet();

    void tick(double t, double dt) override;
    // The enemy's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;
    void local_die(GameObject* fromObject) override;

    // Replicated operation: runs here and on every peer.
    void construct(const Vec3& position, float speed, float heading, float scale);
    void local_construct(Vec3 position, float speed, float heading, float scale);

    float _rotationRate = 0.0f;
    float _tailPhase = 0.0f;
    // A child of the comet, so it goes with it; client copies only.
    ObjectRefTo<Renderable> _tail{this};
    Vec3 _velocity;

private:
    void placeTail(double dt);
};
