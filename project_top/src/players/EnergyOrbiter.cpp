/*
 * Keeps an arc circling a ship on each peer, while the server alone corrects its angle and ends
 * it. construct hands the owner and the orbit to the peers by remote call, and serializeState
 * carries the orbit values within the object's state. In tick each peer advances its own angle, so
 * between corrections the copies agree only through the common spin rate. The strip's shape
 * depends on _radius, so bendAlongOrbit has to run again whenever the radius is set.
 */
#include "players/EnergyOrbiter.h"

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/ShipOrbit.h"
#include "shapes/CurvedQuadStrip.h"
#include "world/FiniteOrZero.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(EnergyOrbiter, 0x099659b3u, ShipAttachment, Creation::SENT);

// The argument types stand in the order of local_construct's parameters, and the two must be
// changed together.
JEX_DECLARE_REMOTE_CALL(EnergyOrbiterConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnergyOrbiter::local_construct, CallArg::Object<PlayerInfo>, CallArg::Half,
                        CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(EnergyOrbiterConstructCall, 0x0b3057dbu);
JEX_DECLARE_REMOTE_CALL(EnergyOrbiterSetAngleCall, RPC::ON_CLIENTS, &EnergyOrbiter::local_setAngle,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(EnergyOrbiterSetAngleCall, 0xbe983a33u);
// Registered so that every peer's registry holds it; collisions arrive
// through the game object's own collide call.
JEX_DECLARE_REMOTE_CALL(EnergyOrbiterCollideCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_collide, CallArg::Object<HitCircle>,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(EnergyOrbiterCollideCall, 0xa293f43eu);

namespace {

constexpr int kStripPairs = 8;

}  // namespace

EnergyOrbiter::EnergyOrbiter() {
    // Each orbiter gets a strip of its own, since the bend differs with the radius; a shared skin
    // would bend for all its users.
    auto* arc = new CurvedQuadStrip;
    arc->copyTextureFrom(*findResource<Quad>("energyPull2:0"));
    arc->_pairs = kStripPairs;
    arc->resetStrip();
    skin = arc;
    bOwnsSkin = true;
}

CurvedQuadStrip* EnergyOrbiter::strip() const {
    return static_cast<CurvedQuadStrip*>(skin);
}

void EnergyOrbiter::construct(PlayerInfo* owner, float radius, float spinRate, float angleOffset) {
    EnergyOrbiterConstructCall(this, owner, radius, spinRate, angleOffset).executeEverywhere();
}

void EnergyOrbiter::setAngle(float angle) {
    EnergyOrbiterSetAngleCall(this, angle).executeEverywhere();
}

void EnergyOrbiter::local_construct(PlayerInfo* owner, float radius, float spinRate,
                                    float angleOffset) {
    local_setOwner(owner);
    // Each tick builds on the previous angle, so one non-finite value would spoil it for good;
    // such values become 0 here.
    _radius = finiteOrZero(radius);
    _spinRate = finiteOrZero(spinRate);
    _angleOffset = finiteOrZero(angleOffset);
    bendAlongOrbit();
    // Bending and anchoring move the arc's middle away from the local origin, so the circle can be
    // placed only after bendAlongOrbit.
    const Vec3 middle = strip()->skinToLocal(Vec3());
    addHitCircle(middle.x, middle.y, HIT_RADIUS);
    if (JexNetwork::currentRole()->isServer) bHidden = true;
}

void EnergyOrbiter::local_setAngle(float angle) {
    // A rate and a time of 0 add no turn; the received angle merely passes through the same
    // function as in tick and so takes the same form.
    _angle = ShipOrbit::advance(finiteOrZero(angle), 0.0f, 0.0);
}

// The strip's length over the radius is the arc's angle on the orbit; a
// radius of 0 leaves it straight.
void EnergyOrbiter::bendAlongOrbit() {
    CurvedQuadStrip* arc = strip();
    // A strip 64 wide on a radius of 128 bends by 0.5 radians. The test also keeps a radius of 0
    // from dividing.
    arc->setBend(_radius > 0.0f ? arc->width / _radius : 0.0f);
    arc->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    updateVisuals();
}

void EnergyOrbiter::netPostReplicate() {
    registerHitCircles(&playField()->shipCircles);
    bendAlongOrbit();
}

void EnergyOrbiter::tick(double t, double dt) {
    _angle = ShipOrbit::advance(_angle, _spinRate, dt);
    // The offset is added for placing only. _angle stays free of it, which is why corrections send
    // _angle alone.
    ShipOrbit::place(*this, _angle + _angleOffset, _radius, kHalfPi);
    if (!JexNetwork::currentRole()->isServer) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    if (ShipOrbit::correctionDue()) setAngle(_angle);
    checkCollisions();
}

void EnergyOrbiter::serializeState(Packet& packet) {
    // One method both reads and writes, so the order of these two calls is the packet's layout and
    // must be the same on every peer.
    GameObject::serializeState(packet);
    ShipOrbit::serialize(packet, _spinRate, _angle, _angleOffset, _radius);
}

void EnergyOrbiter::local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) {
    // A client ignores the hit and leaves the orbiter's end to the server.
    if (JexNetwork::currentRole()->isServer) bDead = true;
}
