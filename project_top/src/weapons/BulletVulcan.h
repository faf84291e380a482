#pragma once

#include "weapons/Bullet.h"

class PartialQuad;

// A straight, fast shot drawn as a long streak whose position is its front
// end. On the server it sweeps the last stretch of its own length for the
// first circle of the list it may strike (the enemies' circles for a player's
// shot, the ships' circles otherwise) and tells every peer the distance at
// which its front met the circle; it then flies on, strikes nothing more and
// dies once its tail has passed that point. Clients draw the streak cut at
// the muzzle while it is younger than its length and cut at the impact
// point afterwards.
class BulletVulcan : public Bullet {
    JEX_DECLARE_CLASS()

public:
    // No impact yet.
    static constexpr float kNoImpact = 99999.0f;

    BulletVulcan();

    void tick(double t, double dt) override;
    // The game object's state, then velocity, impact distance, distance
    // travelled and speed.
    void serializeState(Packet& packet) override;

    // Launches the shot on every peer; z does not travel. A shot without an
    // owner is an enemy's.
    void construct(PlayerInfo* owner, float x, float y, float z, float heading, float speed);
    void setImpactDistance(float distance);

    // Their bodies. Only a player's shot counts as fired in the wave
    // statistics.
    void local_construct(PlayerInfo* owner, Vec3 where, float heading, float speed);
    void local_setImpactDistance(float distance);

    // The streak's length: the width of its source skin.
    float length() const;

    bool _bTrimTail = true;
    bool _bTrimHead = true;
    float _hitReach = 0.8f;
    float _widthScale = 1.0f;
    bool _bImpacted = false;
    bool _bPlayerShot = false;
    Vec3 _velocity;
    float _impactDistance = kNoImpact;
    float _distance = 0.0f;
    float _speed = 0.0f;
    // The skin, owned by the shot.
    PartialQuad* _streak = nullptr;

protected:
    // The streak's picture: the named skin, cut by the quad this shot owns.
    void setSourceSkin(const char* name);

private:
    void seekTarget();
    void trim();
};
