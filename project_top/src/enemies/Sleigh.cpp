/*
 * Moves a gift box along a constant velocity on every peer, while its spin is left to the client
 * side. construct() sends the launch values to the peers, local_construct() turns speed and
 * heading into the velocity, and tick() adds it up until the server finds the box gone from the
 * field. The ribbon is a separate renderable, so it is given the box's position, rotation and
 * scale again after they change on a client.
 */
#include "enemies/Sleigh.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/FieldEdge.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "shell/Global.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(Sleigh, 0x1f838ac1u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(SleighConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Sleigh::local_construct, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(SleighConstructCall, 0xae74ace9u);
// Registered so that every peer's registry holds it; deaths arrive through
// the enemy's own call.
JEX_DECLARE_REMOTE_CALL(SleighDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(SleighDieCall, 0xef6ab887u);

Sleigh::Sleigh() {
    const float sign = cosmeticSign();
    // The added 0.25 keeps each box turning: a draw of 0 still leaves a rate of 0.25.
    _spinRate = sign * (0.25f * cosmeticRandom() + 0.25f);
    _points = 1000;
    setDrop(DROP_ATOM, 1.0f / 60.0f, 1);
    setDrop(DROP_GIFT, 1.0f / 30.0f, 1);
    skin = findResource<Skin>("present:0");
    _ribbon.skin = findResource<Skin>("present:1");
    // A draw of 0.5 stands the box upright; a draw of 0 tilts it by -45 degrees.
    rotation.z = cosmeticRandom() * kPi / 2.0f - kPi / 4.0f;
    updateVisuals();
    color = Global::randomColor();
    _ribbon.color = Global::randomColor();
    _ribbon.set(nullptr, &position, &rotation, &scale);
}

int Sleigh::coinsForScale(float scale) {
    const float q = std::clamp((scale - 0.25f) / 0.75f, 0.0f, 1.0f);
    // The cast drops the fraction: scale 0.25 or less gives 1 coin, 0.625 gives q = 0.5 and 3
    // coins, and 5 coins need a scale of at least 1.
    return int(4.0f * q + 1.0f);
}

void Sleigh::construct(const Vec3& where, float speed, float heading, float newScale) {
    SleighConstructCall(this, where, speed, heading, newScale).executeEverywhere();
}

void Sleigh::local_construct(Vec3 where, float speed, float heading, float newScale) {
    Enemy::local_construct();
    setHealth(100);
    addHitCircle(0.0f, 10.0f, 48.0f * newScale);
    setHeading(heading);
    // Built from _headingVector, so setHeading() has to come first.
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    position = where;
    updateVisuals();
    setScale(newScale);
    _ribbon.set(nullptr, &position, &rotation, &scale);
}

void Sleigh::netPostReplicate() {
    Enemy::netPostReplicate();
    // The count depends on the box's scale, which the constructor does not know yet.
    setDrop(DROP_COIN, 1.0f, coinsForScale(scale.x));
}

void Sleigh::tick(double t, double dt) {
    const float f = float(dt);
    position.x += f * _velocity.x;
    position.y += f * _velocity.y;
    updateVisuals();
    {
        RoleSection server = RoleSection::serverOnly();
        // Both tests are needed: a box that starts outside the field and flies inwards is not
        // visible, but it is not leaving either.
        if (server.runs() && !isVisible() && FieldEdge::isLeaving(position, _velocity, 0.0f)) {
            bDead = true;
        }
    }
    {
        RoleSection client = RoleSection::clientOnly();
        if (client.runs()) {
            rotation.z += f * _spinRate;
            updateVisuals();
            _ribbon.set(nullptr, &position, &rotation, &scale);
        }
    }
    Enemy::tick(t, dt);
}

void Sleigh::draw() {
    Enemy::draw();
    _ribbon.draw();
}

void Sleigh::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    // The spin rate is not sent, because each copy draws its own in the constructor.
    packet.doVector2Half(_velocity);
}

void Sleigh::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const float s = scale.x;
    playField()->topEffectLayer->addLast(new Smoke(5, position.x, position.y, position.z, 10.0f * s,
                                                   100.0f * s, 0.0f, kTwoPi, 2.0, 3.0, 2.0f * s,
                                                   5.0f * s, color));
    playSoundAt(findResource<Sound>("sleighBells"), position, 0.0f, 0.5f);
}
