#pragma once

#include "weapons/Bullet.h"

// The Neutron Gun's shot: it flies straight at a constant speed and strikes
// the first enemy circle that contains its point, widened by _hitMargin.
// BulletNeutron1 and BulletNeutron2 are the stronger, faster kinds.
class BulletNeutron : public Bullet {
    JEX_DECLARE_CLASS()

public:
    BulletNeutron();

    // Moves on every peer; on the server the hit test comes before the
    // check for leaving the view, so a shot strikes in its last frame too.
    void tick(double t, double dt) override;
    // On a client with detail on, one green particle flies off the impact.
    void local_impact(HitCircle* areaHit, float x, float y, float z) override;

    // Owner, position and heading on every peer; z does not travel.
    void construct(PlayerInfo* owner, float x, float y, float z, float heading);
    void local_construct(PlayerInfo* owner, Vec3 where, float heading);

    float _hitMargin = 3.0f;
    float _speed = 512.0f;

protected:
    // The kind's skin, damage, margin and speed.
    void makeKind(const char* skinName, int amount, float hitMargin, float speed);
};
