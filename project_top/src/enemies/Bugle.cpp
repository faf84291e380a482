/*
 * Alternates between a warning and a zap on timers. construct schedules the first warning, and
 * from then on local_onStateChange schedules each next state. On a zap the server calls attack; in
 * local_attack the server looks for a ship circle on the beam while clients draw the beam and play
 * its sound. A hit goes out through zapHit, so local_zapHit applies the damage on every peer.
 */
#include "enemies/Bugle.h"

#include <cstdlib>

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectLaserGreen.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "particles/SparkBurst.h"
#include "shell/EffectDetail.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(Bugle, 0x04ec3e0fu, Enemy, Creation::SENT);

namespace {

// A facing from a peer is one of the two sides.
bool isSide(int32_t facing) {
    // Zero must be refused as well, because the facing is used as the horizontal scale.
    return facing == 1 || facing == -1;
}
using FacingArg = CallArg::CheckedInt<isSide, 1>;

// The flash sits this far above the drone's centre.
constexpr float kFlashHeight = 58.0f;

JEX_DECLARE_REMOTE_CALL(BugleConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Bugle::local_construct, CallArg::HalfDouble, CallArg::HalfDouble,
                        FacingArg);
JEX_REGISTER_REMOTE_CALL(BugleConstructCall, 0x88b0d0b7u);
JEX_DECLARE_REMOTE_CALL(BugleZapHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Bugle::local_zapHit,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(BugleZapHitCall, 0xf89ce786u);
// Registered so that every peer's registry holds them; hits, deaths,
// attacks and state changes arrive through the enemy's and the game
// object's own calls.
JEX_DECLARE_REMOTE_CALL(BugleHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BugleHitCall, 0x6c3e31e1u);
JEX_DECLARE_REMOTE_CALL(BugleAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_attackFrom,
                        CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(BugleAttackCall, 0xedd7526au);
JEX_DECLARE_REMOTE_CALL(BugleDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BugleDieCall, 0xcd0f90d5u);
JEX_DECLARE_REMOTE_CALL(BugleStateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(BugleStateChangeCall, 0xb4a92ef6u);

}  // namespace

// Twice the half width is the full width of the view, so a beam fired from one edge still reaches
// the other.
Bugle::Bugle() : _beamLength(2.0f * Camera::halfWidth()) {
    _points = 15000;
    setDrop(DROP_ATOM, 1.0f / 30.0f, 1);
    Skin* picture = findResource<Skin>("bugle:0");
    if (skin != picture) {
        skin = picture;
        updateVisuals();
    }
}

void Bugle::construct(double initialFireDelay, double interFireDelay, int facingSign) {
    BugleConstructCall(this, initialFireDelay, interFireDelay, facingSign).executeEverywhere();
}

void Bugle::local_construct(double initialFireDelay, double interFireDelay, int facingSign) {
    Enemy::local_construct();
    _facingSign = facingSign;
    _interFireDelay = interFireDelay;
    // Must agree with the scale set in netPostReplicate: the heading aims the beam, the scale
    // mirrors the picture and the muzzle.
    if (facingSign == 1) {
        _heading = 0.0f;
        _headingVector = Vec3(1.0f, 0.0f, 0.0f);
    } else {
        _heading = kPi;
        // The tiny y is the sine of pi rounded to a float, so the vector matches the heading of
        // kPi instead of being exactly horizontal.
        _headingVector = Vec3(-1.0f, -8.742278e-8f, 0.0f);
    }
    setHealth(scaleByPlanet(500, 150));
    addHitCircle(-15.0f, -12.0f, 25.0f);
    // With an initial delay of 2 and a delay between zaps of 1.5, warnings come at 2 and 4 seconds
    // and zaps at 2.5 and 4.5. The full period is therefore the delay plus WARNING_TIME.
    gotoState(STATE_WARNING, initialFireDelay);
}

void Bugle::netPostReplicate() {
    Enemy::netPostReplicate();
    // A facing of -1 flips the x axis. The facing has to be set before this runs, as its default
    // of 0 would flatten the drone.
    scale = Vec3(float(_facingSign), 1.0f, 1.0f);
    updateVisuals();
}

void Bugle::tick(double t, double dt) {
    // The motion is optional; without one the position is left alone here. It is applied before
    // the loop below so that the flashes follow this tick's position.
    if (_motion) {
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
    }
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* flash = dynamic_cast<Renderable*>(static_cast<JexBase*>(node));
        // Children that cannot be drawn, and those already dead, are left where they are.
        if (!flash || node->bDead) continue;
        // Children do not inherit the drone's position here, so a flash is moved by hand to the
        // same offset it was created with.
        flash->position = Vec3(position.x, position.y + kFlashHeight, position.z);
        flash->updateVisuals();
    }
    Enemy::tick(t, dt);
}

void Bugle::local_onStateChange() {
    if (state == STATE_WARNING) {
        {
            RoleSection client = RoleSection::clientOnly();
            if (client.runs()) {
                addLast(new Flare(position.x, position.y + kFlashHeight, position.z, kWhite, 1.0f,
                                  2.5, 3));
                playSoundAt(findResource<Sound>("bugleBeep"), position, 0.0f, 0.0f);
            }
        }
        // Outside the client section, because the rhythm must also run on the server, which fires
        // the zap.
        gotoState(STATE_ZAP, WARNING_TIME);
    } else if (state == STATE_ZAP) {
        {
            RoleSection server = RoleSection::serverOnly();
            // Only the server starts the attack, so that one zap is not launched again by each
            // peer.
            if (server.runs()) attack(position.x, position.y, position.z, 0);
        }
        gotoState(STATE_WARNING, _interFireDelay);
    }
}

Vec3 Bugle::muzzle() const {
    // The offset is in the drone's own space and goes through its transform. An unrotated drone at
    // (100, 200) has its muzzle at (148, 185) facing right and at (52, 185) facing left.
    return Vec3(48.0f, -15.0f, 0.0f).transform(xform);
}

void Bugle::local_attack(float x, float y, float z, int attackType) {
    // The origin comes from this peer's own transform, not from the coordinates passed in, so the
    // beam leaves the horn where this peer shows it.
    const Vec3 from = muzzle();
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) zapFirstShipOnBeam(from);
    }
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->lowEffectLayer->addLast(
        new EffectLaserGreen(from.x, from.y, from.z, _beamLength, _heading, 0));
    playSoundAt(findResource<Sound>("bugleZap"), position, 0.0f, 0.0f);
}

void Bugle::zapFirstShipOnBeam(const Vec3& from) {
    // First means first in the list, not nearest to the horn. The search stops at one circle, so a
    // zap damages at most one.
    for (BasicLink* node = playField()->shipCircles._firstChild; node; node = node->_next) {
        // An entry whose target is no longer live gives null and is passed over.
        HitCircle* circle = static_cast<ObjectRefNode*>(node)->liveTarget();
        if (circle && circle->intersectsBeam(from, _heading, _beamLength, 0.0f, nullptr, nullptr)) {
            zapHit(circle);
            return;
        }
    }
}

void Bugle::zapHit(HitCircle* areaHit) {
    BugleZapHitCall(this, areaHit).executeEverywhere();
}

void Bugle::local_zapHit(HitCircle* areaHit) {
    // The circle arrives as an object reference and may be null, in which case nothing is damaged.
    if (areaHit) areaHit->applyDamage(this, ZAP_DAMAGE, DAMAGE_SHOT, areaHit->_center);
}

void Bugle::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    _ricochet.onHit(Vec3(x, y, z), bLethal);
}

void Bugle::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const int sparks = EffectDetail::isSetHigh() ? 10 : 5;
    playField()->topEffectLayer->addLast(new SparkBurst(sparks, position.x, position.y, position.z,
                                                        100.0f, 200.0f, 0.0f, kTwoPi,
                                                        UColor(0xFFFF8080u), 1.0, 5.0f));
    playSoundAt(findResource<Sound>("explosionSmall"), position, -0.25f, 0.0f);
}

void Bugle::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    serializeStateMachine(packet);
    // The order here is the packet's layout, for writing and reading alike. The beam length is
    // left out because each peer's constructor computes it.
    FacingArg::serialize(packet, _facingSign);
    packet.doHalfDouble(_interFireDelay);
}
