/*
 * Moves a streak along a fixed heading and measures its life by _distance, the length its front
 * has travelled. construct and setImpactDistance go out as remote calls whose local_ bodies store
 * the values on every peer. In each tick the move comes first; then the server ends the shot or
 * looks for a target, and a client cuts the picture to match the new distance.
 */
#include "weapons/BulletVulcan.h"

#include <algorithm>
#include <cmath>

#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "shapes/PartialQuad.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(BulletVulcan, Bullet, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(BulletVulcanConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletVulcan::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletVulcanConstructCall,
                         RuntimeClass::nameHash("BulletVulcanConstructCall"));
JEX_DECLARE_REMOTE_CALL(BulletVulcanSetImpactDistanceCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletVulcan::local_setImpactDistance, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletVulcanSetImpactDistanceCall,
                         RuntimeClass::nameHash("BulletVulcanSetImpactDistanceCall"));

BulletVulcan::BulletVulcan() {
    // The shot has to outlive its hit so that its tail can still run up to the impact point.
    bDieOnImpact = false;
    bOwnsSkin = true;
    _streak = new PartialQuad;
    skin = _streak;
}

void BulletVulcan::setSourceSkin(const char* name) {
    _streak->setSource(findResource<Quad>(name));
    updateVisuals();
}

float BulletVulcan::length() const {
    return _streak->_source ? _streak->_source->width : 0.0f;
}

void BulletVulcan::construct(PlayerInfo* owner, float x, float y, float z, float heading,
                             float speed) {
    BulletVulcanConstructCall(this, owner, Vec3(x, y, z), heading, speed).executeEverywhere();
}

void BulletVulcan::setImpactDistance(float distance) {
    BulletVulcanSetImpactDistanceCall(this, distance).executeEverywhere();
}

void BulletVulcan::local_construct(PlayerInfo* owner, Vec3 where, float heading, float speed) {
    local_setOwner(owner);
    _bPlayerShot = owner != nullptr;
    placeHeading(where, heading);
    _speed = speed;
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    scale = Vec3(1.0f, _widthScale, 1.0f);
    updateVisuals();
    if (_bPlayerShot) playField()->waveStats.shotsFired.add(1);
}

// A distance that is no finite number (a faulty message, or no impact after
// the 16-bit encoding) means no impact.
void BulletVulcan::local_setImpactDistance(float distance) {
    _impactDistance = std::isfinite(distance) ? distance : kNoImpact;
}

void BulletVulcan::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_velocity.x);
    packet.doHalf(_velocity.y);
    _velocity.z = 0.0f;
    packet.doHalf(_impactDistance);
    packet.doHalf(_distance);
    packet.doHalf(_speed);
    // The largest finite half is 65504, so kNoImpact (99999) does not survive the encoding; the
    // setter turns the infinity that arrives back into it.
    if (packet.isReading()) local_setImpactDistance(_impactDistance);
}

void BulletVulcan::tick(double, double dt) {
    _distance += float(dt) * _speed;
    position.x += float(dt) * _velocity.x;
    position.y += float(dt) * _velocity.y;
    updateVisuals();
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            if (!isVisible()) {
                bDead = true;
            } else if (_bImpacted) {
                // The tail is at _distance minus the length: with length 100 and an impact at 300,
                // the shot dies once its front is past 400.
                if (_distance > _impactDistance + length()) bDead = true;
            } else {
                seekTarget();
            }
        }
    }
    RoleSection client = RoleSection::clientOnly();
    if (client.runs()) trim();
}

// The first circle in list order that the swept stretch enters wins, not the
// nearest one.
void BulletVulcan::seekTarget() {
    // Capping at _distance keeps the sweep from starting behind the muzzle: a length of 100 gives
    // 80, but only 30 after 30 units of flight.
    const float reach = std::min(_distance, _hitReach * length());
    const Vec3 start(position.x - reach * _headingVector.x, position.y - reach * _headingVector.y,
                     position.z);
    float entry = 0.0f;
    const JexBase& circles = _bPlayerShot ? playField()->enemyCircles : playField()->shipCircles;
    HitCircle* target = firstTarget(circles, [&](const HitCircle& circle) {
        return circle.intersectsBeam(start, _heading, reach, 0.0f, &entry, nullptr);
    });
    if (!target) return;
    // _distance - reach is how far the sweep's start lies from the muzzle: 500 travelled, reach 80
    // and entry 30 give 450.
    setImpactDistance(_distance - reach + entry);
    impact(target, start.x + entry * _headingVector.x, start.y + entry * _headingVector.y, start.z);
    // Set on the server only; it stops further searches, so one shot strikes once.
    _bImpacted = true;
}

void BulletVulcan::trim() {
    if (!_streak->_source) return;
    // A streak 100 long that has flown 30 loses 70 at the tail; without an impact the head's cut
    // is far below zero.
    const float cutTail = _bTrimTail ? length() - _distance : 0.0f;
    const float cutHead = _bTrimHead ? _distance - _impactDistance : 0.0f;
    _streak->setRange(cutTail, cutHead);
}
