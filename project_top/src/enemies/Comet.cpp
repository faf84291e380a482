/*
 * Flies a comet in a straight line at constant velocity and dresses it on clients with a spin, a
 * flickering tail and a burst of sparks at death. The server's construct call sets health, hit
 * circle, heading and velocity on each peer, after which tick moves each copy without further
 * motion calls. Spin and tail phase come from cosmetic draws, so they may differ between peers
 * without affecting play.
 */
#include "enemies/Comet.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/FieldEdge.h"
#include "enemies/RockSounds.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "particles/SparkBurst.h"
#include "shell/EffectDetail.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(Comet, 0x04fb24f8u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CometConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Comet::local_construct, CallArg::Vector2Half, CallArg::Half, CallArg::Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(CometConstructCall, 0x1e782ee0u);
// Registered so that every peer's registry holds it; deaths arrive through
// the enemy's own call.
JEX_DECLARE_REMOTE_CALL(CometDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(CometDieCall, 0xcde750beu);

// The spin is 0.25 to 0.5 radians per second in either direction.
Comet::Comet() {
    const float sign = cosmeticSign();
    _rotationRate = sign * (0.25f + 0.25f * cosmeticRandom());
    _tailPhase = kTwoPi * cosmeticRandom();
    _points = 1000;
    Skin* head = findResource<Skin>("comet:0");
    if (skin != head) {
        skin = head;
        updateVisuals();
    }
    setDrop(DROP_ATOM, 0.02f, 1);
    setDrop(DROP_COIN, 1.0f, 1);
    // Where the client section does not run, the constructor ends here and _tail stays empty,
    // which is why placeTail checks for null.
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    auto* tail = new Renderable;
    tail->skin = findResource<Skin>("cometTail:0");
    tail->updateVisuals();
    addLast(tail);
    _tail.set(tail);
}

void Comet::construct(const Vec3& where, float speed, float heading, float newScale) {
    CometConstructCall(this, where, speed, heading, newScale).executeEverywhere();
}

// setHeading has to come before the velocity, which is built from _headingVector. The hit circle's
// radius follows the size: scale 0.5 gives 50. The picture starts kPi / 8 past the heading and
// then spins freely, while _heading keeps the direction of flight.
void Comet::local_construct(Vec3 where, float speed, float heading, float newScale) {
    Enemy::local_construct();
    setHealth(300);
    addHitCircle(0.0f, 0.0f, 100.0f * newScale);
    setHeading(heading);
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    position = where;
    updateVisuals();
    rotation.z = heading + kPi / 8.0f;
    updateVisuals();
    setScale(newScale);
}

void Comet::tick(double t, double dt) {
    const float f = float(dt);
    position.x += _velocity.x * f;
    position.y += _velocity.y * f;
    updateVisuals();
    {
        RoleSection server = RoleSection::serverOnly();
        // The edge test runs just for a comet out of view. With a skin 100 wide at scale 0.5 the
        // margin is 100 units; without a skin it is 0.
        if (server.runs() && !isVisible()) {
            const float width = skin ? skin->width : 0.0f;
            if (FieldEdge::isLeaving(position, _velocity, 2.0f * width * scale.x)) bDead = true;
        }
    }
    {
        RoleSection client = RoleSection::clientOnly();
        if (client.runs()) {
            rotation.z += f * _rotationRate;
            updateVisuals();
            // Placed after the move and before Enemy::tick, so the tail is set from this frame's
            // position.
            placeTail(dt);
        }
    }
    Enemy::tick(t, dt);
}

// The tail lies 60 of its units ahead along the heading, turned with it,
// and flickers in length about ten times a second.
void Comet::placeTail(double dt) {
    // b is the tail's size for the comet's scale: at 0.5 it is 1.3, putting the tail 78 units
    // ahead. f swings between 0.9 and 1.1 and stretches x alone, so the length flickers while the
    // width holds. The turn uses _heading, not rotation.z, or the tail would spin with the head.
    Renderable* tail = _tail.get();
    if (!tail) return;
    const float b = 2.6f * scale.x;
    // The phase is wrapped back below kTwoPi so that it does not grow over a long flight and lose
    // float precision.
    _tailPhase += float(dt) * 64.0f;
    while (_tailPhase >= kTwoPi) _tailPhase -= kTwoPi;
    while (_tailPhase < 0.0f) _tailPhase += kTwoPi;
    const float f = 1.0f + 0.1f * std::cos(_tailPhase);
    const Vec3 where(position.x + 60.0f * b * _headingVector.x,
                     position.y + 60.0f * b * _headingVector.y, position.z);
    const Vec3 turn(0.0f, 0.0f, _heading);
    const Vec3 size(f * b, b, 1.0f);
    tail->set(nullptr, &where, &turn, &size);
}

void Comet::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    packet.doVector2Half(_velocity);
}

// The base handles the death on each peer first; what follows is client decoration. Burst values
// multiplied by s shrink or grow with the comet, while the number of sparks depends on the detail
// setting alone.
void Comet::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const float s = scale.x;
    const int sparks = EffectDetail::isSetHigh() ? 20 : 10;
    playField()->topEffectLayer->addLast(new SparkBurst(sparks, position.x, position.y, position.z,
                                                        50.0f * s, 300.0f * s, 0.0f, kTwoPi,
                                                        UColor(0xFFFF40C0u), 1.0, 6.0f * s));
    // The pick of 4 must not exceed the number of entries in kRockSounds.
    playSoundAt(findResource<Sound>(kRockSounds[cosmeticPick(4)]), position, 0.5f, 1.0f);
}
