/*
 * Drives a gun through a repeating cycle of states. Each state's entry in local_onStateChange does
 * its work and books the next state with a delay, except for moving, which ends when tick sees
 * that the slide is over. The motion runs along a straight rail, and tick bends that line into a
 * curve when it copies the result to position. Places and the first delay come from the shared
 * netRandom, so each peer must draw the same number of times in the same order.
 */
#include "bosses/EnemyYolkRaygun.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/BulletTaperBeam.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/Angles.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyYolkRaygun, 0x88651375u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyYolkRaygunConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyYolkRaygun::local_construct, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(EnemyYolkRaygunConstructCall, 0xf2bbac1du);
// Registered so that every peer's registry holds them; attacks run inside
// the state change, and state changes arrive through the game object's call.
JEX_DECLARE_REMOTE_CALL(EnemyYolkRaygunAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(EnemyYolkRaygunAttackCall, 0x43037790u);
JEX_DECLARE_REMOTE_CALL(EnemyYolkRaygunStateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(EnemyYolkRaygunStateChangeCall, 0x95df4d5cu);

namespace {

// tick() runs the motion twice per step, so the gun really slides at twice this speed.
constexpr float kMoveSpeed = 150.0f;

NetRandom& sharedRandom() {
    return JexNetwork::currentRole()->netRandom;
}

}  // namespace

EnemyYolkRaygun::EnemyYolkRaygun() {
    skin = findResource<Skin>("yolkRaygun:0");
    updateVisuals();
}

float EnemyYolkRaygun::sagAt(float x) {
    // The sag is 110 at x = 0 and 0 at x = 500. Further out it turns negative and lifts the gun
    // above RAIL_Y, so the path curves up towards both sides.
    return 110.0f * std::cos(kPi * x / 1000.0f);
}

void EnemyYolkRaygun::construct(float xMin, float xMax) {
    EnemyYolkRaygunConstructCall(this, xMin, xMax).executeEverywhere();
}

void EnemyYolkRaygun::local_construct(float xMin, float xMax) {
    Enemy::local_construct();
    _movementXmin = xMin;
    _movementXmax = xMax;
    rotation.z = kHeadingDown;
    updateVisuals();
    // The starting place is drawn before the delay below; swapping the two would change both
    // results.
    const float x0 =
        placeOnStretch(_movementXmin, sharedRandom().getF(_movementXmax - _movementXmin));
    _motion->setOutput(x0, RAIL_Y, 0.0f, 0.0f, 1.0f);
    addHitCircle(48.0f, 0.0f, 24.0f);
    gotoState(STATE_MOVING, firstMoveDelay(sharedRandom().getF(1.0f)));
}

void EnemyYolkRaygun::tick(double t, double dt) {
    if (_motion) {
        _motion->tick(t, dt);
        _motion->tick(t, dt);
        const Vec3 out = _motion->_outputPos;
        // The sag is taken off a copy of the output. Writing it back into the motion would add it
        // again on each step.
        position = Vec3(out.x, out.y - sagAt(out.x), out.z);
        updateVisuals();
        chargeWhenArrived();
    }
    Enemy::tick(t, dt);
}

void EnemyYolkRaygun::chargeWhenArrived() {
    RoleSection server = RoleSection::serverOnly();
    // An empty _motion means the slide's animator has finished and gone. The server alone decides
    // this, since peers need not see the arrival on the same step.
    if (server.runs() && state == STATE_MOVING && !_motion->_firstChild) {
        gotoState(STATE_CHARGING, 0.0);
    }
}

void EnemyYolkRaygun::local_onStateChange() {
    // From arrival to the next slide the timers add up to 2.5 s: 1 s of charge, the shot, then 1.5
    // s of pause. The waiting state falls to the default and does nothing.
    switch (state) {
        case STATE_MOVING:
            moveToNewPlace();
            break;
        case STATE_CHARGING:
            playSoundAt(findResource<Sound>("yolkBeamCharge"), position, 0.0f, 0.0f);
            gotoState(STATE_FIRING, CHARGE_SECONDS);
            break;
        case STATE_FIRING:
            local_attack(position.x, position.y, position.z, 1);
            gotoState(STATE_PAUSING, 0.0);
            break;
        case STATE_PAUSING:
            gotoState(STATE_MOVING, PAUSE_SECONDS);
            break;
        default:
            break;
    }
}

void EnemyYolkRaygun::moveToNewPlace() {
    // The place is drawn from the whole stretch, wherever the gun is now: on -900 to -500 a draw
    // of 120 gives x = -780.
    const float x =
        placeOnStretch(_movementXmin, sharedRandom().getF(_movementXmax - _movementXmin));
    auto* move = ReplicatedSpawn::make<AnimatorMoveTo>();
    // The target stays on the straight rail because tick applies the sag.
    move->setTarget(kMoveSpeed, false, x, RAIL_Y, 0.0f);
    ReplicatedSpawn::place(move, _motion);
}

// Every peer makes the same beam, so UIDs agree.
void EnemyYolkRaygun::local_attack(float x, float y, float z, int) {
    auto* beam = ReplicatedSpawn::make<BulletTaperBeamYolk>();
    beam->construct(this, x, y - BEAM_DROP, z, kHeadingDown, kPi / 16.0f, 0.75f);
    ReplicatedSpawn::place(beam, playField()->enemyShotLayer);
}

void EnemyYolkRaygun::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    serializeStateMachine(packet);
    // The stretch is part of the state because later slides need it: a peer with other limits
    // would turn the same draw into another place.
    packet.doHalf(_movementXmin);
    packet.doHalf(_movementXmax);
}
