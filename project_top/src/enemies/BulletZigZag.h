#pragma once

#include "core/Packet.h"
#include "game/GameObject.h"

// The saucer's shot: placed with a heading and a speed, it flies straight
// along its heading, and the server lets it go once it is out of view.
class BulletZigZag : public GameObject {
    JEX_DECLARE_CLASS()

public:
    BulletZigZag();

protected:
    // Straight shots with another picture share this flight.
    explicit BulletZigZag(const char* skinName);

public:
    void tick(double t, double dt) override;
    // The game object's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;

    // Places and launches the shot on every peer; z does not travel.
    void construct(float x, float y, float z, float heading, float speed);
    void local_construct(Vec3 where, float heading, float speed);

    Vec3 _velocity;
};
