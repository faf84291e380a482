#pragma once

#include "core/Packet.h"
#include "weapons/Bullet.h"

// The saucer's bolt: placed with a heading and a speed, it flies straight
// along its heading. On the server it strikes the first player-side circle
// (a ship's or an orbiter's) whose move since the last frame passes within
// 10 units of it, and ends once it is out of view. Its zig-zag is only its
// picture. It has no owner and deals damage 1 of type 0.
class BulletZigZag : public Bullet {
    JEX_DECLARE_CLASS()

public:
    BulletZigZag();

protected:
    // Bolts with another picture share this flight.
    explicit BulletZigZag(const char* skinName);

public:
    void tick(double t, double dt) override;
    // The game object's state, then the speed as a 16-bit float.
    void serializeState(Packet& packet) override;

    // Places and launches the bolt on every peer; z does not travel.
    void construct(float x, float y, float z, float heading, float speed);
    void local_construct(Vec3 where, float heading, float speed);

    float _speed = 0.0f;
};
