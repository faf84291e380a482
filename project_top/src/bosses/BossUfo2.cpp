/*
 * Adds four turrets and a spreading aim to the attack cycle run by BossUfo. construct() sends one
 * call that mounts the turrets on each peer; after that local_onStateChange passes this boss's
 * numbers to runAttackCycle, and the aimTurrets and fireTurrets overrides supply what is
 * particular to this boss. The spread comes from _volley, which this class reads but does not
 * change.
 */
#include "bosses/BossUfo2.h"

#include "bosses/GunTurretEgg.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(BossUfo2, 0x5e0bd8a3u, BossUfo, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossUfo2ConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossUfo2::local_construct);
JEX_REGISTER_REMOTE_CALL(BossUfo2ConstructCall, 0x0e1e59cbu);
// Registered so that every peer's registry holds it; state changes arrive
// through the game object's own call.
JEX_DECLARE_REMOTE_CALL(BossUfo2StateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(BossUfo2StateChangeCall, 0xd91d220au);

BossUfo2::BossUfo2() {
    _points = 100000;
}

BossUfo2::~BossUfo2() {
    _eggTurretOuterRight.set(nullptr);
    _eggTurretRight.set(nullptr);
    _eggTurretLeft.set(nullptr);
    _eggTurretOuterLeft.set(nullptr);
}

void BossUfo2::construct() {
    BossUfo2ConstructCall(this).executeEverywhere();
}

void BossUfo2::local_construct() {
    BossUfo::local_construct();
    setHealth(80000);
    // Angles are in radians and point away from the saucer: 5 pi / 4 is 225 degrees, down and
    // left, for the mount at (-20, -20). The outer pair points up and outward at 135 and 45
    // degrees.
    _eggTurretLeft.set(mountTurret<GunTurretEgg>(-20.0f, -20.0f, float(5 * kPiDouble / 4), false));
    _eggTurretRight.set(mountTurret<GunTurretEgg>(20.0f, -20.0f, float(7 * kPiDouble / 4), false));
    _eggTurretOuterLeft.set(mountTurret<GunTurretEgg>(-40.0f, 0.0f, 3 * kPi / 4, false));
    _eggTurretOuterRight.set(mountTurret<GunTurretEgg>(40.0f, 0.0f, kPi / 4, false));
    gotoState(UFO_MOVE, 1.0);
}

void BossUfo2::local_onStateChange() {
    // The first two values are reciprocals, 0.3 and about 3.33, and need to change together.
    static constexpr AttackCycle kCycle{0.3f, 1.0 / 0.3, 0.1, 0.4, 4};
    runAttackCycle(kCycle);
}

// Each volley fired so far spreads the aims 50 and 100 units further out.
void BossUfo2::aimTurrets(float v) {
    PlayerObject* ship = findTargetShip();
    // Without a ship the turrets keep their last targets, and fireTurrets does not check for one.
    if (!ship) return;
    const Vec3 s = ship->position;
    const float n = float(_volley);
    // With the ship at x = 100 and _volley 2 the four aims are x = -100, 0, 200 and 300; at
    // _volley 0 they all meet on the ship.
    aimTurret(_eggTurretOuterLeft.get(), Vec3(s.x - 100.0f * n, s.y, s.z), v);
    aimTurret(_eggTurretLeft.get(), Vec3(s.x - 50.0f * n, s.y, s.z), v);
    aimTurret(_eggTurretRight.get(), Vec3(s.x + 50.0f * n, s.y, s.z), v);
    aimTurret(_eggTurretOuterRight.get(), Vec3(s.x + 100.0f * n, s.y, s.z), v);
}

void BossUfo2::fireTurrets() {
    fireTurret(_eggTurretOuterLeft.get());
    fireTurret(_eggTurretLeft.get());
    fireTurret(_eggTurretRight.get());
    fireTurret(_eggTurretOuterRight.get());
}

void BossUfo2::serializeState(Packet& packet) {
    serializeAttackState(packet);
    _eggTurretOuterLeft.serialize(packet);
    _eggTurretLeft.serialize(packet);
    _eggTurretRight.serialize(packet);
    _eggTurretOuterRight.serialize(packet);
}
