#pragma once

#include "anim/InterpolatedValue.h"
#include "core/Packet.h"
#include "core/Vec3.h"
#include "enemies/Enemy.h"
#include "gfx/Renderable.h"

class CurvedQuadStrip;

// A weapon head that a saucer boss carries at the end of a bending arm. The
// arm leaves a fixed mount point on the boss in a fixed direction; when the
// boss aims the turret, arm bend and head heading ease towards the target
// over the time the boss chooses, and on the boss's fire call the kind
// launches one projectile from its muzzle. A turret has no health: shots
// that strike its circle do nothing to it, and it goes with its boss.
class GunTurret : public Enemy {
    JEX_DECLARE_CLASS()

public:
    GunTurret();
    ~GunTurret() override;

    // Follows the mount point, bends the arm and puts the head at its end.
    void tick(double t, double dt) override;
    // The arm, then the head.
    void draw() override;
    // The enemy's state, the arm, the target and both eases.
    void serializeState(Packet& packet) override;
    // The circles join the enemy list; the arm's strip is made for the arm
    // length the turret has.
    void netPostReplicate() override;
    // Gives the arm the strip of its length: long or short.
    void makeArm();

    // Launches the kind's projectile from the head at (x, y, z) along the
    // heading; nothing in the base.
    virtual void local_fire(float x, float y, float z, float heading) {}

    // Replicated operations: each runs here and on every peer. Positions
    // travel without z.
    void mount(float x, float y, float z, float refRotation, bool bLong);
    void aimAt(float x, float y, float z, float convergeSpeed);
    void fire(float x, float y, float z, float heading);

    void local_mount(Vec3 relPosition, float refRotation, bool bLong);
    void local_aimAt(Vec3 target, float convergeSpeed);
    void local_fireFrom(Vec3 origin, float heading);

    // The muzzle at distance k from the head along the heading.
    static Vec3 muzzle(float x, float y, float z, float heading, float k);

    bool _bLong = false;
    float _refRotation = 0.0f;
    Renderable _arm;
    InterpolatedValue _armBend{5, 1.0f, true, false};
    InterpolatedValue _aimHeading{5, 1.0f, true, true};
    Vec3 _targetLocation;

protected:
    // Sets the head's skin, which must exist.
    void setHeadSkin(const char* skinName);

private:
    CurvedQuadStrip* armStrip() const;
};
