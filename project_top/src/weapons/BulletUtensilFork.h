#pragma once

#include "weapons/Bullet.h"

// The Utensil Poker's fork: it flies straight at 512 units/s and strikes
// the first enemy circle within 8 units of its point.
class BulletUtensilFork : public Bullet {
    JEX_DECLARE_CLASS()

public:
    BulletUtensilFork();

    // Moves on every peer; on the server the hit test, then the check for
    // leaving the view.
    void tick(double t, double dt) override;

    // Owner, position and heading on every peer; z does not travel.
    void construct(PlayerInfo* owner, float x, float y, float z, float heading);
    void local_construct(PlayerInfo* owner, Vec3 where, float heading);

    float _forkSpeed = 512.0f;
};
