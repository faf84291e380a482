/*
 * Circles a pan around its owner's ship on each peer and lets the server end it at a hit.
 * construct hands the owner and the orbit to the peers by remote call, and serializeState carries
 * the orbit values within the object's state. Neither includes the animation phase, so the picture
 * may differ between copies while the orbit agrees. In tick each peer first advances and places
 * the pan; then the server corrects and tests collisions, while a client swings the picture.
 */
#include "players/FryingPanOrbiter.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/ShipOrbit.h"
#include "world/FiniteOrZero.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(FryingPanOrbiter, 0x83c84a5eu, ShipAttachment, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(FryingPanOrbiterConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &FryingPanOrbiter::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Half, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(FryingPanOrbiterConstructCall, 0xe5f3ec46u);
JEX_DECLARE_REMOTE_CALL(FryingPanOrbiterSetAngleCall, RPC::ON_CLIENTS,
                        &FryingPanOrbiter::local_setAngle, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(FryingPanOrbiterSetAngleCall, 0x90b79fbeu);
// Registered so that every peer's registry holds it; collisions arrive
// through the game object's own collide call.
JEX_DECLARE_REMOTE_CALL(FryingPanOrbiterCollideCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_collide, CallArg::Object<HitCircle>,
                        CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(FryingPanOrbiterCollideCall, 0x3c8e4f69u);

// The phase is cosmetic: each copy starts its swing where it likes.
FryingPanOrbiter::FryingPanOrbiter()
    : _texture(findResource<Texture>("fryingPan")), _animationPhase(cosmeticRandom()) {
    // The skin is borrowed from the texture, so no ownership is claimed. The test keeps front()
    // from being called on an empty list.
    if (!_texture->skins.empty()) skin = _texture->skins.front().get();
    updateVisuals();
}

void FryingPanOrbiter::construct(PlayerInfo* owner, float radius, float spinRate,
                                 float angleOffset) {
    FryingPanOrbiterConstructCall(this, owner, radius, spinRate, angleOffset).executeEverywhere();
}

void FryingPanOrbiter::setAngle(float angle) {
    FryingPanOrbiterSetAngleCall(this, angle).executeEverywhere();
}

void FryingPanOrbiter::local_construct(PlayerInfo* owner, float radius, float spinRate,
                                       float angleOffset) {
    local_setOwner(owner);
    // A non-finite spin rate would carry over into the angle at each later tick, so such values
    // are replaced by 0.
    _radius = finiteOrZero(radius);
    _spinRate = finiteOrZero(spinRate);
    _angleOffset = finiteOrZero(angleOffset);
    // The circle is centred on the pan and not on the orbiter's origin, which lies 14 units away.
    addHitCircle(PAN_X, 0.0f, HIT_RADIUS);
}

void FryingPanOrbiter::local_setAngle(float angle) {
    // The angle goes through the function that tick uses, with no turn added, so that both store
    // it in the same form.
    _angle = ShipOrbit::advance(finiteOrZero(angle), 0.0f, 0.0);
}

void FryingPanOrbiter::netPostReplicate() {
    registerHitCircles(&playField()->shipCircles);
}

void FryingPanOrbiter::tick(double t, double dt) {
    _angle = ShipOrbit::advance(_angle, _spinRate, dt);
    // The fixed offset enters only here; setAngle expects and sends the angle without it.
    ShipOrbit::place(*this, _angle + _angleOffset, _radius, -kHalfPi);
    if (JexNetwork::currentRole()->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        if (ShipOrbit::correctionDue()) setAngle(_angle);
        checkCollisions();
        // The server leaves before the swing, which changes nothing but the picture.
        return;
    }
    swing(dt);
}

int FryingPanOrbiter::swingSkin(float phase, int count) {
    // The second half of the phase is mirrored onto the first. With 5 skins, phase 0.25 gives u =
    // 0.25 and skin 2, phase 0.5 gives skin 4, and phase 0.75 gives skin 2 again. As u is at most
    // 0.5, the index cannot pass count - 1.
    const float u = phase < 0.5f ? phase : 1.0f - phase;
    return count > 1 ? int(2.0f * u * float(count - 1)) : 0;
}

void FryingPanOrbiter::swing(double dt) {
    // The remainder keeps the phase in the range that swingSkin expects and makes one full swing
    // last one second.
    _animationPhase = std::fmod(_animationPhase + float(dt), 1.0f);
    const int count = int(_texture->skins.size());
    const int index = swingSkin(_animationPhase, count);
    // This catches a texture without skins, for which swingSkin returns 0 and the count is 0 too.
    if (index >= count) return;
    Skin* frame = _texture->skins[size_t(index)].get();
    // The visuals are updated only when the frame changes, as several ticks in a row can fall on
    // the same skin.
    if (frame == skin) return;
    skin = frame;
    updateVisuals();
}

void FryingPanOrbiter::serializeState(Packet& packet) {
    // Reading and writing share this method, so the base state has to come first on both ends.
    GameObject::serializeState(packet);
    ShipOrbit::serialize(packet, _spinRate, _angle, _angleOffset, _radius);
}

void FryingPanOrbiter::local_collide(HitCircle* myAreaHit, HitCircle* otherAreaHit) {
    // On a client the call has no effect, so a hit seen there cannot end the pan ahead of the
    // server.
    if (JexNetwork::currentRole()->isServer) bDead = true;
}
