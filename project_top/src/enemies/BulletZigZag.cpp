/*
 * Flies a bolt from a start point along a heading at a stored speed. construct sends these values
 * to every peer, and each then moves its own copy in tick. Hits and removal are decided on the
 * server alone.
 */
#include "enemies/BulletZigZag.h"

#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"

JEX_REGISTER_CLASS_HASHED(BulletZigZag, Bullet, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BulletZigZagConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletZigZag::local_construct, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletZigZagConstructCall,
                         RuntimeClass::nameHash("BulletZigZagConstructCall"));

namespace {
constexpr float kHitMargin = 10.0f;
}

BulletZigZag::BulletZigZag() : BulletZigZag("bulletZigZag:0") {}

// Lets a derived bolt change its picture and nothing else.
BulletZigZag::BulletZigZag(const char* skinName) {
    skin = findResource<Skin>(skinName);
    updateVisuals();
}

void BulletZigZag::tick(double, double dt) {
    // Moving comes first, so the sweeping hit test sees this tick's step.
    advance(dt, _speed);
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    hitFirstPlayerSweeping(kHitMargin);
    // Leaving the view ends the bolt at once, so it has to be fired from a visible place.
    if (!isVisible()) bDead = true;
}

void BulletZigZag::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_speed);
}

void BulletZigZag::construct(float x, float y, float z, float heading, float speed) {
    BulletZigZagConstructCall(this, Vec3(x, y, z), heading, speed).executeEverywhere();
}

void BulletZigZag::local_construct(Vec3 where, float heading, float speed) {
    placeHeading(where, heading);
    _speed = speed;
}
