#pragma once

#include "players/ExhaustTrail.h"
#include "world/GameObject.h"

class Texture;

// The player's screen-clearing missile: it flies from its launch point
// straight at the middle of the play field, faster and faster, trailing
// smoke, and blows up once it reaches the disk of 64 units around the
// middle. Every peer moves it by the same law; only the server decides the
// blast, whose call runs on every peer: every enemy takes 10000 damage and
// every enemy shot goes. It has no hit circle and touches nothing on its way.
class SuperMissile : public GameObject {
    JEX_DECLARE_CLASS()

public:
    // The blast goes off once the flight reaches this distance of the middle.
    static constexpr float BLAST_DISTANCE = 64.0f;
    static constexpr int BLAST_DAMAGE = 10000;

    SuperMissile();

    // The flight; on the server the blast, on a client the skins and the trail.
    void tick(double t, double dt) override;
    // The trail under the missile, on clients.
    void draw() override;
    // The game object's state, then the speed.
    void serializeState(Packet& packet) override;

    // Replicated operations: each runs here and on every peer.
    void construct(PlayerInfo* owner, Vec3 position);
    void explode();

    // Placed at the launch point, turned to the middle; one more missile used
    // in the wave's statistics.
    void local_construct(PlayerInfo* owner, Vec3 launchPosition);
    // The blast; its ring, burst, shake and sound on clients.
    void local_explode();

    float _acceleration = 150.0f;
    ExhaustTrail _exhaust;
    Texture* _texture;
    float _animationPhase = 0.0f;
    float _speed = 25.0f;

private:
    void animate(double t, double dt);
};
