#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"
#include "enemies/RicochetSound.h"

class HitCircle;

// An armoured horn-shaped drone that rises up the screen and, on a fixed
// rhythm, fires a zap beam across the whole screen toward the side it
// faces. Each zap is announced half a second ahead by a flash above it and
// a beep, and hurts the first ship circle on the beam. A drone facing left
// is drawn, and collides, mirrored.
class Bugle : public Enemy {
    JEX_DECLARE_CLASS()

public:
    enum State { STATE_WAITING = 0, STATE_WARNING = 1, STATE_ZAP = 2 };
    // What one zap does to the circle it hits.
    static constexpr int ZAP_DAMAGE = 100;
    // The warning comes this long before each zap.
    static constexpr double WARNING_TIME = 0.5;

    // Beam length, points, drop and skin.
    Bugle();

    void tick(double t, double dt) override;
    // The enemy's state, the state machine, the facing and the delay
    // between zaps; a facing other than -1 or +1 fails the packet.
    void serializeState(Packet& packet) override;
    // Mirrors the drone that faces left.
    void netPostReplicate() override;
    void local_onStateChange() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operations: each runs here and on every peer.
    void construct(double initialFireDelay, double interFireDelay, int facingSign);
    void zapHit(HitCircle* areaHit);
    void local_construct(double initialFireDelay, double interFireDelay, int facingSign);
    void local_zapHit(HitCircle* areaHit);

    // The beam's origin: the horn's mouth, mirrored with the drone.
    Vec3 muzzle() const;

    float _beamLength = 800.0f;
    RicochetSound _ricochet;
    int32_t _facingSign = 0;
    double _interFireDelay = 0.0;

private:
    // The first live ship circle on the beam gets the zap. Server only.
    void zapFirstShipOnBeam(const Vec3& from);
};
