/*
 * Arms the saucer with four turrets that follow the player and a fifth that works one volley
 * behind them. The construct call mounts all five on each peer, then each state change hands the
 * cycle's numbers to BossUfo. aimTurrets and fireTurrets test _volley against different values,
 * and that difference is what delays the beam.
 */
#include "bosses/BossUfo3.h"

#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretBolt.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(BossUfo3, 0x5e0bd8a4u, BossUfo, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossUfo3ConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossUfo3::local_construct);
JEX_REGISTER_REMOTE_CALL(BossUfo3ConstructCall, 0x937b0f0cu);
// Registered so that every peer's registry holds it; state changes arrive
// through the game object's own call.
JEX_DECLARE_REMOTE_CALL(BossUfo3StateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(BossUfo3StateChangeCall, 0x7c648fcbu);

BossUfo3::BossUfo3() {
    _points = 250000;
}

BossUfo3::~BossUfo3() {
    _boltTurretOuterRight.set(nullptr);
    _boltTurretRight.set(nullptr);
    _boltTurretLeft.set(nullptr);
    _boltTurretOuterLeft.set(nullptr);
    _beamTurret.set(nullptr);
}

void BossUfo3::construct() {
    BossUfo3ConstructCall(this).executeEverywhere();
}

void BossUfo3::local_construct() {
    BossUfo::local_construct();
    setHealth(140000);
    _boltTurretLeft.set(
        mountTurret<GunTurretBolt>(-20.0f, -20.0f, float(5 * kPiDouble / 4), false));
    _boltTurretRight.set(
        mountTurret<GunTurretBolt>(20.0f, -20.0f, float(7 * kPiDouble / 4), false));
    _boltTurretOuterLeft.set(mountTurret<GunTurretBolt>(-40.0f, 0.0f, 3 * kPi / 4, false));
    _boltTurretOuterRight.set(mountTurret<GunTurretBolt>(40.0f, 0.0f, kPi / 4, false));
    // The beam's arm points straight up, at 90 degrees, from the middle of the saucer.
    _beamTurret.set(mountTurret<GunTurretBeam>(0.0f, 10.0f, kHalfPi, true));
    gotoState(UFO_MOVE, 1.0);
}

void BossUfo3::local_onStateChange() {
    // 0.35 and 1 / 0.35, about 2.86, are reciprocals; changing one alone would break the match
    // between them.
    static constexpr AttackCycle kCycle{0.35f, 1.0 / 0.35, 0.1, 0.4, 3};
    runAttackCycle(kCycle);
}

void BossUfo3::aimTurrets(float v) {
    PlayerObject* ship = findTargetShip();
    // With no ship all five turrets keep their earlier targets, and fireTurrets fires them all the
    // same.
    if (!ship) return;
    const Vec3 s = ship->position;
    // The beam is aimed only while _volley is 0 but fired only while it is 1. It therefore goes to
    // the place the player held before the first volley, while the bolts are aimed anew.
    if (_volley == 0) aimTurret(_beamTurret.get(), s, v);
    aimTurret(_boltTurretOuterLeft.get(), s, v);
    aimTurret(_boltTurretLeft.get(), s, v);
    aimTurret(_boltTurretRight.get(), s, v);
    aimTurret(_boltTurretOuterRight.get(), s, v);
}

void BossUfo3::fireTurrets() {
    if (_volley == 1) fireTurret(_beamTurret.get());
    fireTurret(_boltTurretOuterLeft.get());
    fireTurret(_boltTurretLeft.get());
    fireTurret(_boltTurretRight.get());
    fireTurret(_boltTurretOuterRight.get());
}

void BossUfo3::serializeState(Packet& packet) {
    // Reading must follow the order of writing, so a new reference has to take the same place on
    // every peer.
    serializeAttackState(packet);
    _beamTurret.serialize(packet);
    _boltTurretOuterLeft.serialize(packet);
    _boltTurretLeft.serialize(packet);
    _boltTurretRight.serialize(packet);
    _boltTurretOuterRight.serialize(packet);
}
