#pragma once

#include "players/ShipAttachment.h"

class Texture;

// A frying pan that circles its owner's ship as a one-hit shield, its
// picture swinging through the skins of "fryingPan" and back once a second
// (on clients, from a random phase of each copy's own). Its circle is among
// the players' circles; the first enemy it touches ends it and takes no
// damage. The server corrects the clients' angle now and then.
class FryingPanOrbiter : public ShipAttachment {
    JEX_DECLARE_CLASS()

public:
    static constexpr float HIT_RADIUS = 22.0f;
    // Where the pan sits in the orbiter's own frame.
    static constexpr float PAN_X = -14.0f;

    FryingPanOrbiter();

    // The orbit; on the server the correction and the collision test; on a
    // client the swing.
    void tick(double t, double dt) override;
    // The game object's state, then the orbit values.
    void serializeState(Packet& packet) override;
    // The circle into the players' list.
    void netPostReplicate() override;
    // On the server the orbiter ends.
    void local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) override;

    // Replicated operations. construct runs here and on every peer;
    // setAngle is sent to the clients.
    void construct(PlayerInfo* owner, float radius, float spinRate, float angleOffset);
    void setAngle(float angle);

    void local_construct(PlayerInfo* owner, float radius, float spinRate, float angleOffset);
    void local_setAngle(float angle);

    // The skin for a phase in [0, 1) among count skins: there and back.
    static int swingSkin(float phase, int count);

    Texture* _texture;
    float _animationPhase;
    float _radius = 0.0f;
    float _spinRate = 0.0f;
    float _angleOffset = 0.0f;
    float _angle = 0.0f;

private:
    void swing(double dt);
};
