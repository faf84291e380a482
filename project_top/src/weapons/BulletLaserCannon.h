#pragma once

#include "weapons/BulletAttached.h"

// One ray of the Laser Cannon, fixed to the ship at an offset and a heading.
// Each pulse (on the server) reaches up to the height of the view, stops at
// the nearest enemy circle it touches, strikes that circle once and tells
// the clients how long the ray was, who draw a short laser flash.
// BulletLaserCannon1 to 3 are the stronger, wider rays.
class BulletLaserCannon : public BulletAttached {
    JEX_DECLARE_CLASS()

public:
    BulletLaserCannon();

    // One pulse; server only. Counts one shot fired, hit or not.
    virtual void pulse();

    // Senders of the ray's calls; the offset's z does not travel.
    void construct(PlayerInfo* owner, float x, float y, float z, float heading);
    void setImpact(bool bImpact, float length, float impactHeading);

    // Their bodies. The flash is made on clients only.
    void local_construct(PlayerInfo* owner, Vec3 offset, float heading);
    void local_setImpact(bool bImpact, float length, float impactHeading);

    // The nearest circle of the enemy list the ray touches from the point
    // within the length (the earlier one of equal distance), or null; the
    // length shrinks to the hit's distance.
    HitCircle* nearestTouched(const Vec3& from, float& length, float& impactAngle) const;

    int32_t _rayLevel = 0;
    float _halfWidth = 4.0f;

protected:
    void makeKind(int amount, int32_t rayLevel, float halfWidth);
};
