#include "bosses/BossUfo1.h"

#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretZap.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "gfx/Camera.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(BossUfo1, 0x5e0bd8a2u, BossUfo, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossUfo1ConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossUfo1::local_construct);
JEX_REGISTER_REMOTE_CALL(BossUfo1ConstructCall, 0x88c1a48au);
// Registered so that every peer's registry holds it; state changes arrive
// through the game object's own call.
JEX_DECLARE_REMOTE_CALL(BossUfo1StateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(BossUfo1StateChangeCall, 0x35d5b449u);

BossUfo1::BossUfo1() {
    _points = 25000;
}

BossUfo1::~BossUfo1() {
    _zapTurretRight.set(nullptr);
    _zapTurretLeft.set(nullptr);
    _beamTurret.set(nullptr);
}

void BossUfo1::construct() {
    BossUfo1ConstructCall(this).executeEverywhere();
}

void BossUfo1::local_construct() {
    BossUfo::local_construct();
    setHealth(20000);
    _zapTurretLeft.set(mountTurret<GunTurretZap>(-20.0f, -20.0f, float(5 * kPiDouble / 4), false));
    _zapTurretRight.set(mountTurret<GunTurretZap>(20.0f, -20.0f, float(7 * kPiDouble / 4), false));
    _beamTurret.set(mountTurret<GunTurretBeam>(0.0f, 0.0f, kHalfPi, true));
    gotoState(UFO_MOVE, 1.0);
}

void BossUfo1::local_onStateChange() {
    static constexpr AttackCycle kCycle{0.25f, 4.0, 1.0, 0.5, 3};
    runAttackCycle(kCycle);
}

// The beam sweeps from the left of the bottom edge to the right over the
// phase; the zaps follow one player.
void BossUfo1::aimTurrets(float v) {
    const float x = 0.8f * Camera::fovWidth() * 0.5f;
    const float bottom = -Camera::halfHeight();
    if (_volley == 0) aimTurret(_beamTurret.get(), Vec3(-x, bottom, 0.0f), v);
    if (_volley == 1) aimTurret(_beamTurret.get(), Vec3(x, bottom, 0.0f), v * 0.25f);
    if (PlayerObject* ship = findTargetShip()) {
        aimTurret(_zapTurretLeft.get(), ship->position, v);
        aimTurret(_zapTurretRight.get(), ship->position, v);
    }
}

void BossUfo1::fireTurrets() {
    if (_volley == 0 || _volley == 2) fireTurret(_beamTurret.get());
    fireTurret(_zapTurretLeft.get());
    fireTurret(_zapTurretRight.get());
}

void BossUfo1::serializeState(Packet& packet) {
    serializeAttackState(packet);
    _beamTurret.serialize(packet);
    _zapTurretLeft.serialize(packet);
    _zapTurretRight.serialize(packet);
}
