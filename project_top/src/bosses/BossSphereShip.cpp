#include "bosses/BossSphereShip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/BulletTaperBeam.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossSphereShip, 0x4763e572u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossSphereShipConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossSphereShip::local_construct);
JEX_REGISTER_REMOTE_CALL(BossSphereShipConstructCall, 0xb44b705au);
// Registered so that every peer's registry holds them; hits, attacks and
// deaths arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossSphereShipHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_hitAt, CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BossSphereShipHitCall, 0x1d95eb04u);
JEX_DECLARE_REMOTE_CALL(BossSphereShipAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(BossSphereShipAttackCall, 0x0b0e5cedu);
JEX_DECLARE_REMOTE_CALL(BossSphereShipDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossSphereShipDieCall, 0x9127ebb8u);

namespace {

constexpr float kHopSpeed = 1.0f / BossSphereShip::HOP_SECONDS;

}  // namespace

BossSphereShip::BossSphereShip() {
    _weakMask = DAMAGE_LIGHTNING;
    _points = 75000;
    setDrop(DROP_ATOM, 1.0f, 1);
    skin = findResource<Skin>("sphereship:0");
    updateVisuals();
}

Vec3 BossSphereShip::hopTarget(float r1, float r2) {
    return Vec3(600.0f * r2 - 300.0f, 350.0f * r1 - 150.0f, 0.0f);
}

float BossSphereShip::beamHeading(int i) {
    return float(i) * kPi / 2.0f;
}

float BossSphereShip::nudgedSpin(float spin, float heading) {
    return std::clamp(spin - 0.05f * std::cos(heading), -kTwoPi, kTwoPi);
}

void BossSphereShip::construct() {
    BossSphereShipConstructCall(this).executeEverywhere();
}

void BossSphereShip::local_construct() {
    Enemy::local_construct();
    setHealth(HEALTH);
    const float h = Camera::fovHeight();
    addPathLeg(kHopSpeed, true, Vec3(0.0f, h * 1.5f * 0.5f, 0.0f), Vec3(),
               Vec3(0.0f, h * 0.5f * 0.5f, 0.0f), Vec3());
    addHitCircle(0.0f, 0.0f, 80.0f);
}

// The next hop goes in before the move (AnimatorSequence.h says why).
void BossSphereShip::tick(double t, double dt) {
    if (_motion) {
        hopOnServer();
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
        spinOnClient(dt);
    }
    Enemy::tick(t, dt);
}

void BossSphereShip::hopOnServer() {
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs() || _motion->_firstChild) return;
    const Vec3 here = _motion->_outputPos;
    attack(here.x, here.y, here.z, 0);
    const float r1 = cosmeticRandom();
    const float r2 = cosmeticRandom();
    addPathLeg(kHopSpeed, true, here, Vec3(), hopTarget(r1, r2), Vec3());
}

void BossSphereShip::spinOnClient(double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _spin = nudgedSpin(_spin, _motion->_outputHeading);
    rotation.z += _spin * float(dt);
    updateVisuals();
}

// Every peer makes the same beams in the same order, so UIDs agree.
void BossSphereShip::local_attack(float x, float y, float z, int) {
    for (int i = 0; i < BEAMS; ++i) {
        auto* beam = ReplicatedSpawn::make<BulletTaperBeamGreen>();
        beam->construct(this, x, y, z, beamHeading(i), kPi / 8.0f, 1.0f);
        ReplicatedSpawn::place(beam, playField()->enemyShotLayer);
    }
}

void BossSphereShip::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    _ricochet.onHit(Vec3(x, y, z), bLethal);
}

void BossSphereShip::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    JexBase* layer = playField()->topEffectLayer;
    const Vec3 p = position;
    layer->addLast(new Smoke(20, p.x, p.y, p.z, 50.0f, 500.0f, 0.0f, kTwoPi, 0.25, 0.5, 5.0f, 10.0f,
                             UColor(255, 0, 255, 255)));
    layer->addLast(new SparkBurst(20, p.x, p.y, p.z, 300.0f, 500.0f, 0.0f, kTwoPi,
                                  UColor(255, 0, 128, 255), 0.4, 5.0f));
    layer->addLast(new Explosion(10, p.x, p.y, p.z, 50.0f, 200.0f, 0.0f, kTwoPi, 0.3, 0.6, 3.0f,
                                 6.0f, UColor(255, 128, 128, 255)));
    playSoundAt(findResource<Sound>("explosionBoss"), p, 0.0f, 0.0f);
    playField()->shake(0.12f, 2.5f);
}
