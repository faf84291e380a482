/*
 * Implements a turret made of two parts: a bending arm fixed at a mount point and a head, the
 * enemy itself, carried at the arm's end. mount, aimAt and fire are sent to each peer, where their
 * local_ versions do the work. Aiming only sets targets for two eases, the arm's bend and the
 * head's heading; tick advances them and then places first the arm and then the head. The arm's
 * strip is built in netPostReplicate, so code that uses it has to allow for there being none yet.
 */
#include "bosses/GunTurret.h"

#include <cmath>

#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "shapes/CurvedQuadStrip.h"
#include "shell/EffectDetail.h"
#include "shell/Global.h"
#include "world/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(GunTurret, 0x534846fau, Enemy, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(GunTurretMountCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_mount, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(GunTurretMountCall, 0x84ea9662u);
JEX_DECLARE_REMOTE_CALL(GunTurretAimAtCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_aimAt, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretAimAtCall, 0xb6e8a52bu);
JEX_DECLARE_REMOTE_CALL(GunTurretFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GunTurret::local_fireFrom, CallArg::Vector2Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(GunTurretFireCall, 0xaef123e3u);

namespace {

// The head sits this far short of the arm's far end.
constexpr float kHeadInset = 10.0f;

}  // namespace

GunTurret::GunTurret() {
    // makeArm allocates a separate strip for each turret, so the arm must own it. The head's skin
    // comes from the shared resources instead.
    _arm.bOwnsSkin = true;
    _arm.bSkipVisibility = true;
}

GunTurret::~GunTurret() = default;

void GunTurret::setHeadSkin(const char* skinName) {
    skin = findResource<Skin>(skinName);
    updateVisuals();
}

CurvedQuadStrip* GunTurret::armStrip() const {
    // The cast holds as long as makeArm is what fills _arm.skin. The result is null until then.
    return static_cast<CurvedQuadStrip*>(_arm.skin);
}

Vec3 GunTurret::muzzle(float x, float y, float z, float heading, float k) {
    // The point k units ahead along the heading: from (10, 20) with k = 30, heading 0 gives (40,
    // 20) and pi / 2 gives (10, 50).
    return Vec3(x + k * std::cos(heading), y + k * std::sin(heading), z);
}

void GunTurret::mount(float x, float y, float z, float refRotation, bool bLong) {
    GunTurretMountCall(this, Vec3(x, y, z), refRotation, bLong).executeEverywhere();
}

void GunTurret::aimAt(float x, float y, float z, float convergeSpeed) {
    GunTurretAimAtCall(this, Vec3(x, y, z), convergeSpeed).executeEverywhere();
}

void GunTurret::fire(float x, float y, float z, float heading) {
    GunTurretFireCall(this, Vec3(x, y, z), heading).executeEverywhere();
}

void GunTurret::local_mount(Vec3 relPosition, float refRotation, bool bLong) {
    Enemy::local_construct();
    _refRotation = refRotation;
    _bLong = bLong;
    // The motion holds the mount point, not the head's place, which tick works out from the arm.
    _motion->setOutput(relPosition.x, relPosition.y, relPosition.z, 0.0f, 1.0f);
    addHitCircle(-16.0f, 0.0f, 16.0f);
}

// Both eases start from where they are now and last 1 / convergeSpeed s.
void GunTurret::local_aimAt(Vec3 target, float convergeSpeed) {
    _targetLocation = target;
    const Vec3 mountPoint = _motion ? _motion->_outputPos : position;
    const float a = std::atan2(target.y - mountPoint.y, target.x - mountPoint.x);
    // The bend is the angle between the arm's rest direction and the target: an arm resting at 225
    // degrees with a target straight below, at 270, has 45 degrees to bend. A convergeSpeed of 0.4
    // spreads that over 2.5 s.
    _armBend.setTarget(Global::angleDifference(_refRotation, a), convergeSpeed);
    _aimHeading.setTarget(a, convergeSpeed);
}

void GunTurret::local_fireFrom(Vec3 origin, float heading) {
    local_fire(origin.x, origin.y, origin.z, heading);
}

void GunTurret::tick(double t, double dt) {
    if (_motion) _motion->tick(t, dt);
    _armBend.tick(t, dt);
    // The target point is fixed but the head moves with the arm and the boss, so the heading's
    // goal is worked out again on each step. position still holds the head's place from the step
    // before.
    _aimHeading.retarget(
        std::atan2(_targetLocation.y - position.y, _targetLocation.x - position.x));
    _aimHeading.tick(t, dt);
    CurvedQuadStrip* strip = armStrip();
    if (strip) strip->setBend(_armBend.value);
    const Vec3 mountPoint = _motion ? _motion->_outputPos : position;
    const Vec3 armTurn(0.0f, 0.0f, _refRotation);
    // The arm must be placed before local2world is called, or the head would trail one step behind
    // it.
    _arm.set(nullptr, &mountPoint, &armTurn, nullptr);
    const float length = strip ? strip->width : 0.0f;
    // A strip 120 wide puts the head at x = 50 in the arm's frame. With no strip the length counts
    // as 0 and the head sits at x = -10.
    const Vec3 head = _arm.local2world(Vec3(length / 2.0f - kHeadInset, 0.0f, 0.0f));
    const Vec3 headTurn(0.0f, 0.0f, _aimHeading.value);
    set(nullptr, &head, &headTurn, nullptr);
    Enemy::tick(t, dt);
}

void GunTurret::draw() {
    // The arm is drawn first so that the head covers its end.
    _arm.draw();
    Enemy::draw();
}

void GunTurret::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    packet.doBool(_bLong);
    packet.doHalf(_refRotation);
    packet.doHalf(_targetLocation.x);
    packet.doHalf(_targetLocation.y);
    // Only x and y travel in the packet, so the reader sets z itself rather than keep an old
    // value.
    if (packet.isReading()) _targetLocation.z = 0.0f;
    // Sending both eases lets a peer that reads the state carry on in the middle of a turn.
    _armBend.serializeState(packet);
    _aimHeading.serializeState(packet);
}

void GunTurret::netPostReplicate() {
    Enemy::netPostReplicate();
    // The arm cannot be built in the constructor: its length depends on _bLong, which local_mount
    // or serializeState sets later.
    makeArm();
}

// A strip is made only when the arm has none or one of another length or
// detail.
void GunTurret::makeArm() {
    auto* source = findResource<Quad>(_bLong ? "tentacle:0" : "tentacle:1");
    const int pairs = EffectDetail::isSetHigh() ? 16 : 8;
    CurvedQuadStrip* current = armStrip();
    // The texture alone may not tell the two lengths apart if they share one, so the corner of the
    // texture rectangle is compared too.
    if (current && current->_pairs == pairs && current->pTexture == source->pTexture &&
        current->uvRect.uLeft == source->uvRect.uLeft &&
        current->uvRect.vTop == source->uvRect.vTop) {
        return;
    }
    auto* strip = new CurvedQuadStrip;
    strip->copyTextureFrom(*source);
    strip->_pairs = pairs;
    strip->resetStrip();
    strip->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    // The new strip takes over the current bend, so an arm rebuilt in mid-turn does not show
    // straight.
    strip->setBend(_armBend.value);
    // The old strip is released before the pointer is overwritten; the other way round the new one
    // would be released and the old one lost.
    _arm.releaseSkin();
    _arm.skin = strip;
    _arm.updateVisuals();
}
