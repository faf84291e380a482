#pragma once

#include "players/ShipAttachment.h"

class CurvedQuadStrip;

// An arc of energy that circles its owner's ship as a one-hit shield: its
// circle is among the players' circles, so enemy shots strike it as they
// strike a ship, and the first enemy it touches ends it (the enemy takes no
// damage). The arc is a strip bent along the orbit; only clients draw it.
// Every peer turns it by the same spin rate; the server corrects the
// clients' angle now and then.
class EnergyOrbiter : public ShipAttachment {
    JEX_DECLARE_CLASS()

public:
    static constexpr float HIT_RADIUS = 32.0f;

    // The strip of "energyPull2", straight until the radius is known.
    EnergyOrbiter();

    // The orbit; on the server the correction and the collision test.
    void tick(double t, double dt) override;
    // The game object's state, then the orbit values.
    void serializeState(Packet& packet) override;
    // The circle into the players' list; the strip bent to the orbit.
    void netPostReplicate() override;
    // On the server the orbiter ends.
    void local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) override;

    // Replicated operations. construct runs here and on every peer;
    // setAngle is sent to the clients.
    void construct(PlayerInfo* owner, float radius, float spinRate, float angleOffset);
    void setAngle(float angle);

    void local_construct(PlayerInfo* owner, float radius, float spinRate, float angleOffset);
    void local_setAngle(float angle);

    CurvedQuadStrip* strip() const;
    // The strip bent along the orbit of _radius, anchored at its left end.
    void bendAlongOrbit();

    float _radius = 0.0f;
    float _spinRate = 0.0f;
    float _angleOffset = 0.0f;
    float _angle = 0.0f;
};
