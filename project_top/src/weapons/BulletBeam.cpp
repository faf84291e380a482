/*
 * Runs a beam whose targets are picked on the server and replayed on the peers. pulse() searches
 * the cone, sends an impact for a circle within reach and sends the lock when it changes; the
 * local_ bodies store lock and switch and start the matching sound. On clients tick() then has
 * placeParts() read that stored state to lay out effect, flares and sound. A kind's constructor
 * has to call makeKind() for there to be sounds and parts, and construct() has to supply owner,
 * offset, cone and thickness before the first pulse.
 */
#include "weapons/BulletBeam.h"

#include <cmath>

#include "audio/Sound.h"
#include "campaign/PlayerInfo.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectBeamBase.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/DrawPrimitives.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/GlintBurst.h"
#include "players/PlayerObject.h"
#include "shell/EffectDetail.h"
#include "world/FiniteOrZero.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(BulletBeam, 0xf1eb74ffu, BulletAttached, Creation::NONE);

// The CallArg list mirrors the parameters of local_construct() in order, so a change to that
// signature needs the same change here.
JEX_DECLARE_REMOTE_CALL(BulletBeamConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletBeam::local_construct, CallArg::Object<PlayerInfo>,
                        CallArg::Vector2Half, CallArg::Half, CallArg::Half, CallArg::Int,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BulletBeamConstructCall, 0x16933d27u);
JEX_DECLARE_REMOTE_CALL(BulletBeamSetLockedTargetCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletBeam::local_setLockedTarget, CallArg::Object<HitCircle>);
JEX_REGISTER_REMOTE_CALL(BulletBeamSetLockedTargetCall, 0x8e2a2667u);
JEX_DECLARE_REMOTE_CALL(BulletBeamSetFiringCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BulletBeam::local_setFiring, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BulletBeamSetFiringCall, 0x87e6056du);
JEX_DECLARE_REMOTE_CALL(BulletBeamImpactCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Bullet::local_impactAt, CallArg::Object<HitCircle>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(BulletBeamImpactCall, 0x8c0d17b0u);

namespace {

constexpr double kSoundFade = 0.25;
// How far past the view's top edge a beam still strikes, as a shot strikes
// there while it is still drawn. Without it a target whose lowest point lies
// on the top edge (the final boss hangs there) could only be hit from
// straight below its lowest point.
constexpr float kTopAllowance = 16.0f;
constexpr float kDebugConeLength = 400.0f;

Vec3 minus(const Vec3& a, const Vec3& b) {
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace

BulletBeam::BulletBeam() = default;

BulletBeam::~BulletBeam() = default;

void BulletBeam::makeKind(const char* missSound, const char* hitSound,
                          EffectBeamBase* (*makeEffect)(), const char* flareSkin,
                          UColor flareColour) {
    _missSound = findResource<Sound>(missSound);
    _hitSound = findResource<Sound>(hitSound);
    RoleSection client = RoleSection::clientOnly();
    // Where the client section does not run, the three part references stay empty, which is why
    // the placing and drawing code tests them before use.
    if (!client.runs()) return;
    EffectBeamBase* effect = makeEffect();
    addLast(effect);
    _beamEffect.set(effect);
    Skin* skin = findResource<Skin>(flareSkin);
    // The flares share skin and colour but are separate children: one sits at the origin, the
    // other at the struck circle, and they are hidden independently.
    for (ObjectRefTo<Renderable>* flare : {&_muzzleFlare, &_impactFlare}) {
        auto* part = new Renderable;
        part->color = flareColour;
        part->set(skin, nullptr, nullptr, nullptr);
        addLast(part);
        flare->set(part);
    }
}

void BulletBeam::construct(PlayerInfo* owner, float x, float y, float z, float coneHeading,
                           float coneAngle, int amount, float thickness) {
    BulletBeamConstructCall(this, owner, Vec3(x, y, z), coneHeading, coneAngle, amount, thickness)
        .executeEverywhere();
}

void BulletBeam::setLockedTarget(HitCircle* circle) {
    BulletBeamSetLockedTargetCall(this, circle).executeEverywhere();
}

void BulletBeam::setFiring(bool bOn) {
    BulletBeamSetFiringCall(this, bOn).executeEverywhere();
}

void BulletBeam::impact(HitCircle* areaHit, float x, float y, float z) {
    BulletBeamImpactCall(this, areaHit, Vec3(x, y, z)).executeEverywhere();
}

void BulletBeam::local_construct(PlayerInfo* owner, Vec3 offset, float coneHeading, float coneAngle,
                                 int amount, float thickness) {
    local_setOwner(owner);
    // The values come from a call and later feed cosines, sines and scales, where a single NaN
    // would spread into the placed positions, so a non-finite one is stored as 0.
    position = Vec3(finiteOrZero(offset.x), finiteOrZero(offset.y), 0.0f);
    updateVisuals();
    damageAmount = amount;
    _coneHeading = finiteOrZero(coneHeading);
    _coneAngle = finiteOrZero(coneAngle);
    _thickness = finiteOrZero(thickness);
}

// The same statements write and read, so their order is the wire layout: a field added or moved
// here changes it for both ends.
void BulletBeam::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    packet.doHalf(_coneHeading);
    packet.doHalf(_coneAngle);
    packet.doBool(_bFiring);
    damageAmount.serialize(packet);
    packet.doHalf(_thickness);
    // Repairs the values as local_construct() does, so a peer that learns of the beam from its
    // state rather than from the call holds finite numbers too.
    if (packet.isReading()) {
        _coneHeading = finiteOrZero(_coneHeading);
        _coneAngle = finiteOrZero(_coneAngle);
        _thickness = finiteOrZero(_thickness);
    }
}

// Uses firstTarget() as a plain walk over the list: the visitor answers false even for a
// candidate, so a later, nearer circle still gets its turn. Distances stay squared to spare the
// root, hence kFarthest, 100000000, stands for 10000 units.
HitCircle* BulletBeam::nearestInCone(const Vec3& from) const {
    float best = kFarthest;
    HitCircle* chosen = nullptr;
    firstTarget(playField()->enemyCircles, [&](const HitCircle& circle) {
        if (!circle.inCone(from, _coneHeading, _coneAngle, false)) return false;
        // Centres are compared, not near edges. A circle of radius 50 centred 200 away (edge at
        // 150) loses to one of radius 5 centred 180 away (edge at 175).
        const Vec3 d = minus(circle._center, from);
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // The strict comparison is also false for a NaN distance, so such a circle is never
        // chosen.
        if (d2 < best) {
            best = d2;
            chosen = const_cast<HitCircle*>(&circle);
        }
        return false;
    });
    return chosen;
}

// Only the nearest candidate is tried: when its near edge lies beyond the top
// of the play field (and its allowance), nothing is hit.
void BulletBeam::pulse() {
    const Vec3 from = origin();
    HitCircle* chosen = nearestInCone(from);
    if (chosen) {
        // The height left above the origin is compared with the distance along the beam. With a
        // half height of 300 and the origin at y = -200, reach is 300 + 16 + 200 = 516: a circle
        // of radius 40 centred 550 away has its edge at 510 and is hit, one centred 560 away has
        // it at 520 and is not.
        const float reach = Camera::halfHeight() + kTopAllowance - from.y;
        const Vec3 d = minus(chosen->_center, from);
        const float angle = std::atan2(d.y, d.x);
        // Negative when the origin lies inside the circle: 30 - 40 = -10 passes for any positive
        // reach and puts the impact point 10 units behind the origin.
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - chosen->_radius;
        if (reach > dist) {
            impact(chosen, from.x + dist * std::cos(angle), from.y + dist * std::sin(angle), 0.0f);
        } else {
            // A candidate out of reach counts as no target, so the comparison below also releases
            // a lock held on it.
            chosen = nullptr;
        }
    }
    // Sent on a change alone, because each such call starts a sound on the clients; a target held
    // over many pulses costs one call.
    if (chosen != _lockedTarget.get()) setLockedTarget(chosen);
    playField()->waveStats.shotsFired.add(1);
}

void BulletBeam::local_impact(HitCircle* areaHit, float x, float y, float z) {
    // The base body runs ahead of the gate, so the detail setting affects the glints and not the
    // hit.
    Bullet::local_impact(areaHit, x, y, z);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !EffectDetail::isSetHigh()) return;
    playField()->topEffectLayer->addLast(
        new GlintBurst(2, x, y, z, 50.0f, 75.0f, 0.0f, kTwoPi, kWhite, 2.0));
}

void BulletBeam::local_setLockedTarget(HitCircle* circle) {
    _lockedTarget.set(circle);
    // A lock switches the beam on as well, and so does a null one: the beam then fires free.
    // Turning it off takes setFiring(false).
    _bFiring = true;
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _soundEmitter.play(circle ? _hitSound : _missSound, shipPosition(), soundPitch(), 0.0);
}

void BulletBeam::local_setFiring(bool bOn) {
    _bFiring = bOn;
    // Without this, firing again at the same circle would look like no change to pulse(), no lock
    // call would go out and the miss sound started below would keep playing over a hit.
    if (!bOn) _lockedTarget.set(nullptr);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    if (bOn) {
        _soundEmitter.play(_missSound, shipPosition(), soundPitch(), 0.0);
    } else {
        _soundEmitter.stop(kSoundFade);
    }
}

float BulletBeam::soundPitch() const {
    // Linear in the thickness and zero at 0.5: a thickness of 1.0 gives 0.15, one of 0 gives
    // -0.15.
    return 0.3f * _thickness - 0.15f;
}

Vec3 BulletBeam::shipPosition() const {
    const PlayerInfo* owner = getOwner();
    const PlayerObject* ship = owner ? owner->ship() : nullptr;
    // Sound is tied to the ship itself, not to the beam's offset from it; origin() is the fallback
    // when there is no ship.
    return ship ? ship->position : origin();
}

void BulletBeam::tick(double t, double dt) {
    // The bend moves first, so placeLocked() draws with this tick's value and can tell at once
    // that a swing has ended.
    _bend.tick(t, dt);
    {
        // The inner block ends the client section before JexBase::tick, which runs on every peer.
        RoleSection client = RoleSection::clientOnly();
        if (client.runs()) placeParts();
    }
    JexBase::tick(t, dt);
}

// A switched-off beam shows and sounds nothing, so it is not placed and
// draws no random number. The server has no parts.
void BulletBeam::placeParts() {
    EffectBeamBase* effect = _beamEffect.get();
    Renderable* muzzle = _muzzleFlare.get();
    Renderable* impact = _impactFlare.get();
    if (!effect && !muzzle && !impact) return;
    if (effect) effect->bHidden = !_bFiring;
    if (muzzle) muzzle->bHidden = !_bFiring;
    // Hidden on each pass and shown again by placeLocked(), so the flare goes away with the lock
    // without a case of its own.
    if (impact) impact->bHidden = true;
    if (!_bFiring) return;
    const float u = cosmeticRandom();
    const Vec3 from = origin();
    // One random number sizes both flares, so they flicker together. At thickness 1, u from 0 to 1
    // gives scales from 0.75 to 3.
    const float s = 3.0f * _thickness * (0.25f + 0.75f * u);
    const Vec3 flareScale(s, s, 1.0f);
    if (muzzle) muzzle->set(nullptr, &from, nullptr, &flareScale);
    if (const HitCircle* circle = _lockedTarget.get()) {
        placeLocked(from, *circle, s);
    } else {
        placeFree(from);
    }
}

void BulletBeam::draw() {
    GameObject::draw();
    const EffectBeamBase* effect = _beamEffect.get();
    if (!effect || !(JEX->debugLevel & DEBUG_GAME)) return;
    // With no role set the cone is still drawn; the null test has to come first.
    if (JexNetwork::currentRole() && JexNetwork::currentRole()->isServer) return;
    // Taken from the effect as last placed, so the cone starts where the visible beam does.
    const Vec3& apex = effect->position;
    Vertex cone[3] = {};
    cone[0].x = apex.x;
    cone[0].y = apex.y;
    cone[0].setColour(UColor(0, 255, 255, 32).toWord());
    for (int i = 1; i < 3; ++i) {
        // Half the angle goes to either side: heading 1.5 and angle 0.4 give edges at 1.7 and 1.3.
        const float angle = _coneHeading + (i == 1 ? 0.5f : -0.5f) * _coneAngle;
        cone[i].x = apex.x + kDebugConeLength * std::cos(angle);
        cone[i].y = apex.y + kDebugConeLength * std::sin(angle);
        cone[i].setColour(UColor(255, 255, 255, 64).toWord());
    }
    DrawPrimitives::drawVertices(cone, 3, PRIMITIVE_TRIANGLE_STRIP);
}

// A side beam bows only outwards, a centre beam either way.
void BulletBeam::placeLocked(const Vec3& from, const HitCircle& circle, float flareScale) {
    const Vec3 d = minus(circle._center, from);
    const float angle = std::atan2(d.y, d.x);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - circle._radius;
    // A new bow is chosen only once the last swing is complete; choosing one on every tick would
    // keep the bend from ever arriving.
    if (_bend.t >= 1.0f) {
        const float v = cosmeticRandom();
        // For v = 0.25 a beam left of the ship's centre line gets -0.75, one right of it 0.25 and
        // a centre beam -0.5. The sign of the offset's x decides the side.
        _bend.setTarget(position.x < 0.0f   ? v - 1.0f
                        : position.x > 0.0f ? v
                                            : 2.0f * v - 1.0f,
                        0.0f);
    }
    const Vec3 turn(0.0f, 0.0f, angle);
    // Thickness widens the beam across its run only; its length goes in through setBeam().
    const Vec3 widen(1.0f, _thickness, 1.0f);
    if (EffectBeamBase* effect = _beamEffect.get()) {
        effect->setBeam(length, _bend.value, true);
        effect->set(nullptr, &from, &turn, &widen);
    }
    // The end is rebuilt from angle and length, so flare and beam tip meet at the circle's near
    // edge.
    const Vec3 end(from.x + length * std::cos(angle), from.y + length * std::sin(angle), from.z);
    const Vec3 scaleOfFlare(flareScale, flareScale, 1.0f);
    if (Renderable* impact = _impactFlare.get()) {
        impact->bHidden = false;
        impact->set(nullptr, &end, nullptr, &scaleOfFlare);
    }
    _soundEmitter.setPosition(circle._center);
}

void BulletBeam::placeFree(const Vec3& from) {
    if (EffectBeamBase* effect = _beamEffect.get()) {
        effect->setBeam(Camera::fovHeight(), 0.0f, false);
        const Vec3 turn(0.0f, 0.0f, _coneHeading);
        const Vec3 widen(1.0f, _thickness, 1.0f);
        effect->set(nullptr, &from, &turn, &widen);
    }
    _soundEmitter.setPosition(shipPosition());
    // The lock can empty without a lock call, which would leave the hit sound running on a free
    // beam. Testing the current sound first keeps the miss sound from being restarted on every
    // tick.
    if (_soundEmitter.getSound() == _hitSound) {
        _soundEmitter.play(_missSound, shipPosition(), soundPitch(), 0.0);
    }
}
