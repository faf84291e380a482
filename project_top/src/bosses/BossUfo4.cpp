/*
 * Gives the saucer six turrets in three pairs and splits their work by _volley. Volley 0 fires
 * both beams, both zaps and the left egg turret; each later volley fires a single egg turret. The
 * construct call mounts the pairs on each peer, and local_onStateChange leaves the timing to
 * BossUfo's attack cycle, so the aiming and firing code here holds no clock of its own.
 */
#include "bosses/BossUfo4.h"

#include "bosses/GunTurretBeam.h"
#include "bosses/GunTurretEgg.h"
#include "bosses/GunTurretZap.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "gfx/Camera.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(BossUfo4, 0x5e0bd8a5u, BossUfo, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossUfo4ConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossUfo4::local_construct);
JEX_REGISTER_REMOTE_CALL(BossUfo4ConstructCall, 0x18d7c44du);
// Registered so that every peer's registry holds it; state changes arrive
// through the game object's own call.
JEX_DECLARE_REMOTE_CALL(BossUfo4StateChangeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &GameObject::local_onStateChange);
JEX_REGISTER_REMOTE_CALL(BossUfo4StateChangeCall, 0x1fabfd8cu);

BossUfo4::BossUfo4() {
    _points = 500000;
}

BossUfo4::~BossUfo4() {
    _beamTurretRight.set(nullptr);
    _zapTurretRight.set(nullptr);
    _eggTurretRight.set(nullptr);
    _eggTurretLeft.set(nullptr);
    _zapTurretLeft.set(nullptr);
    _beamTurretLeft.set(nullptr);
}

void BossUfo4::construct() {
    BossUfo4ConstructCall(this).executeEverywhere();
}

void BossUfo4::local_construct() {
    BossUfo::local_construct();
    setHealth(180000);
    _eggTurretLeft.set(mountTurret<GunTurretEgg>(-20.0f, -20.0f, float(5 * kPiDouble / 4), false));
    _eggTurretRight.set(mountTurret<GunTurretEgg>(20.0f, -20.0f, float(7 * kPiDouble / 4), false));
    _zapTurretLeft.set(mountTurret<GunTurretZap>(-40.0f, 0.0f, 3 * kPi / 4, true));
    _zapTurretRight.set(mountTurret<GunTurretZap>(40.0f, 0.0f, kPi / 4, true));
    // The beam arms stand side by side, 20 units apart, both pointing straight up.
    _beamTurretLeft.set(mountTurret<GunTurretBeam>(-10.0f, 10.0f, kHalfPi, true));
    _beamTurretRight.set(mountTurret<GunTurretBeam>(10.0f, 10.0f, kHalfPi, true));
    gotoState(UFO_MOVE, 1.0);
}

void BossUfo4::local_onStateChange() {
    // The first two values are reciprocals: 1 / 0.4 = 2.5.
    static constexpr AttackCycle kCycle{0.4f, 2.5, 0.1, 0.1, 8};
    runAttackCycle(kCycle);
}

// The beams aim at both ends of the bottom edge and the zaps at a player
// once per phase; the eggs follow a player before every volley.
void BossUfo4::aimTurrets(float v) {
    // There is no early return on a null ship, because the beams aim at fixed places and need no
    // player.
    PlayerObject* ship = findTargetShip();
    if (_volley == 0) {
        // The beams aim at 80 percent of half the view's width to either side: a width of 2000
        // gives x = -800 and 800.
        const float x = 0.8f * Camera::fovWidth() * 0.5f;
        const float bottom = -Camera::halfHeight();
        aimTurret(_beamTurretLeft.get(), Vec3(-x, bottom, 0.0f), v);
        aimTurret(_beamTurretRight.get(), Vec3(x, bottom, 0.0f), v);
        if (ship) {
            aimTurret(_zapTurretLeft.get(), ship->position, v);
            aimTurret(_zapTurretRight.get(), ship->position, v);
        }
    }
    // Both egg turrets are aimed each time although one fires, so the other is already turning
    // towards the player when its volley comes.
    if (ship) {
        aimTurret(_eggTurretLeft.get(), ship->position, v);
        aimTurret(_eggTurretRight.get(), ship->position, v);
    }
}

void BossUfo4::fireTurrets() {
    if (_volley == 0) {
        fireTurret(_beamTurretLeft.get());
        fireTurret(_beamTurretRight.get());
        fireTurret(_zapTurretLeft.get());
        fireTurret(_zapTurretRight.get());
    }
    // Even volleys go to the left egg turret and odd ones to the right: of volleys 0 to 7, the
    // left takes 0, 2, 4 and 6.
    fireTurret(_volley % 2 == 0 ? _eggTurretLeft.get() : _eggTurretRight.get());
}

void BossUfo4::serializeState(Packet& packet) {
    // The references follow their order of declaration, not the order of mounting; writer and
    // reader both depend on it.
    serializeAttackState(packet);
    _beamTurretLeft.serialize(packet);
    _zapTurretLeft.serialize(packet);
    _eggTurretLeft.serialize(packet);
    _eggTurretRight.serialize(packet);
    _zapTurretRight.serialize(packet);
    _beamTurretRight.serialize(packet);
}
