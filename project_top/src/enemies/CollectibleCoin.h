#pragma once

#include "enemies/Collectible.h"

class Texture;

// A coin of one of three values (100, 1000 and 10000 points, type 0 to 2)
// that bursts out of a dying enemy in a direction drawn from the shared
// generator, falls under gravity, bounces off the sides of the play field
// and off a floor line near its bottom, losing half its speed there, and
// ends when a floor bounce leaves it too slow. Clients spin it through the
// frames of "coin" once a second.
class CollectibleCoin : public Collectible {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 3;

    CollectibleCoin();

    // Touch test, fall, the server's bounces, the client's spin.
    void tick(double t, double dt) override;
    // The collectible's state, then the type and the velocity's x and y. A
    // type out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Point value, colour and scale of the type.
    void netPostReplicate() override;
    // The points, the sound and the wave's count of coins collected.
    void local_touch(HitCircle* areaTouched) override;

    // Type and place on every peer, then the launch; z does not travel.
    void construct(int type, float x, float y, float z);
    void local_construct(int type, Vec3 where);
    // The server's position and velocity after a bounce, on every peer.
    void setMotion(const Vec3& where, const Vec3& velocity);
    void local_setMotion(Vec3 where, Vec3 velocity);

    // The bouncing drop law's server step at the new position: outward side
    // motion turns back; below the floor line a falling item comes back up
    // at half its speed. Returns whether it bounced; bStopped tells whether
    // the floor bounce left it too slow to go on.
    static bool bounce(const Vec3& where, Vec3& velocity, bool& bStopped);
    // The launch velocity from the shared generator: 100 to 300 units/s in
    // any direction.
    static Vec3 launchVelocity();

    Vec3 _acceleration{0.0f, -256.0f, 0.0f};
    // One of the kinds from the start: a server may call on a spawned item
    // before, or instead of, constructing it.
    int32_t _type = 0;
    Texture* _texture;
    float _animPhase;
    Vec3 _velocity;
};
