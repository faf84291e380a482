/*
 * Flies a missile from its launch point towards the origin and sets off the shared blast there.
 * The remote calls run local_construct, which fixes the heading and places the trail, and
 * local_explode. Between them tick updates speed and position on every peer; the server then tests
 * the step against the blast disk, while a client animates the skin and feeds the trail.
 */
#include "weapons/SuperMissile.h"

#include <cmath>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "shell/EffectDetail.h"
#include "weapons/SuperBlast.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(SuperMissile, 0xe5e2cbc5u, GameObject, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(SuperMissileConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperMissile::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(SuperMissileConstructCall, 0xc4fd316du);
JEX_DECLARE_REMOTE_CALL(SuperMissileExplodeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperMissile::local_explode);
JEX_REGISTER_REMOTE_CALL(SuperMissileExplodeCall, 0x12edc919u);

namespace {

// Where the trail leaves the missile, in its own frame.
const Vec3 kTail(-13.0f, 0.0f, 0.0f);

// Whether the straight move from a to b comes closer than radius to the
// origin anywhere along it, so that a long step cannot jump over the disk.
bool passesWithin(const Vec3& a, const Vec3& b, float radius) {
    const Vec3 move(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length2 = move.x * move.x + move.y * move.y + move.z * move.z;
    float u = 0.0f;
    // Without movement u stays 0 and the point a alone is tested, which also avoids dividing by
    // zero.
    if (length2 > 0.0f) {
        // u is the place along the move nearest the origin. From (-100, 0) to (100, 0) it is 20000
        // / 40000 = 0.5, the origin itself, so the step counts although both ends lie outside a
        // radius of 64.
        u = -(a.x * move.x + a.y * move.y + a.z * move.z) / length2;
        // Clamped to the step, so that a disk still ahead or already behind on the same line does
        // not count.
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    }
    const Vec3 nearest(a.x + u * move.x, a.y + u * move.y, a.z + u * move.z);
    return nearest.x * nearest.x + nearest.y * nearest.y + nearest.z * nearest.z < radius * radius;
}

}  // namespace

SuperMissile::SuperMissile() : _texture(findResource<Texture>("superMissile")) {
    _exhaust._width = 16.0f;
    _exhaust._speed = 0.0f;
    if (!_texture->skins.empty()) skin = _texture->skins.front().get();
    updateVisuals();
}

void SuperMissile::construct(PlayerInfo* owner, Vec3 launchPosition) {
    SuperMissileConstructCall(this, owner, launchPosition).executeEverywhere();
}

void SuperMissile::explode() {
    SuperMissileExplodeCall(this).executeEverywhere();
}

void SuperMissile::local_construct(PlayerInfo* owner, Vec3 launchPosition) {
    local_setOwner(owner);
    position = launchPosition;
    updateVisuals();
    // The direction to the origin is the negated position: a launch from (0, -400) gives a heading
    // of pi / 2.
    setHeading(std::atan2(-launchPosition.y, -launchPosition.x));
    rotation.z = _heading;
    updateVisuals();
    _exhaust._position = launchPosition;
    _exhaust.reset();
    playField()->waveStats.missilesUsed.add(1);
}

void SuperMissile::tick(double t, double dt) {
    // The speed is raised before the move: a first step of 0.1 s goes from 25 to 40 units/s and
    // covers 4 units.
    _speed += _acceleration * float(dt);
    const float distance = float(dt) * _speed;
    const Vec3 from = position;
    position = Vec3(from.x + distance * _headingVector.x, from.y + distance * _headingVector.y,
                    from.z + distance * _headingVector.z);
    updateVisuals();
    NetRole* role = JexNetwork::currentRole();
    if (role->isServer) {
        if (!bDead && passesWithin(from, position, BLAST_DISTANCE)) {
            RoleSection server(RoleSection::SERVER_SECTION);
            explode();
            bDead = true;
        }
    } else {
        animate(t, dt);
    }
    JexBase::tick(t, dt);
}

// Three cycles through the skins a second; the trail from the tail, backward.
void SuperMissile::animate(double t, double dt) {
    _animationPhase = std::fmod(_animationPhase + 3.0f * float(dt), 1.0f);
    const size_t count = _texture->skins.size();
    // Phase 0.6 with 5 skins gives index 2; a texture with one skin or none gives 0.
    const size_t index = count > 1 ? size_t(_animationPhase * float(count - 1)) : 0;
    // With no skins the index fails the test and the skin already set stays.
    Skin* frame = index < count ? _texture->skins[index].get() : skin;
    if (frame != skin) {
        skin = frame;
        updateVisuals();
    }
    _exhaust._position = kTail.transform(xform);
    _exhaust._angle = _heading + kPi;
    _exhaust._speed = _speed;
    _exhaust.tick(t, dt);
}

// Drawn outside any session (a preview), the missile shows as a client's.
void SuperMissile::draw() {
    const NetRole* role = JexNetwork::currentRole();
    if (!role || !role->isServer) _exhaust.draw();
    GameObject::draw();
}

void SuperMissile::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_speed);
    // An infinite or NaN speed would spoil the position in the next tick and stay there, so a
    // received one restarts at zero.
    if (packet.isReading() && !std::isfinite(_speed)) _speed = 0.0f;
}

void SuperMissile::local_explode() {
    SuperBlast::strike(this);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    SuperBlast::showRing(position, UColor(255, 128, 0, 255));
    // With low detail the burst shrinks from 40 particles to 10, whereas showRing then draws
    // nothing.
    const int particles = EffectDetail::isSetHigh() ? 40 : 10;
    playField()->topEffectLayer->addLast(new Explosion(particles, position.x, position.y,
                                                       position.z, 50.0f, 500.0f, 0.0f, kTwoPi,
                                                       1.0 / 1.5, 1.0, 4.0f, 10.0f, kWhite));
    SuperBlast::rumble(position);
}
