#pragma once

#include "weapons/Bullet.h"

// The Ion Blaster's shot: it leaves at 128 units/s, speeds up by 384
// units/s² along its heading and strikes the first enemy circle that
// contains its point, widened by _extraRadius. An impact on a client with
// detail on throws three sparks.
class BulletIonBlaster : public Bullet {
    JEX_DECLARE_CLASS()

public:
    BulletIonBlaster();

    // Moves on every peer; on the server ends the shot out of view, else
    // looks for its target.
    void tick(double t, double dt) override;
    // The game object's state, then the speed as four raw bytes.
    void serializeState(Packet& packet) override;
    void local_impact(HitCircle* areaHit, float x, float y, float z) override;

    // Owner, position and heading on every peer; z does not travel.
    void construct(PlayerInfo* owner, float x, float y, float z, float heading);
    void local_construct(PlayerInfo* owner, Vec3 where, float heading);

    float _extraRadius = 6.0f;
    float _acceleration = 384.0f;
    float _speed = 128.0f;
};
