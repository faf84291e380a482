/*
 * Builds an enemy that lays eggs behind it. The constructor sets the numbers which the base's
 * attack timer, drop table and scoring read, and construct() has every peer set up health and the
 * hit circle. On each tick the ship takes its place from its motion driver before the base's timer
 * may fire. An attack, hit or death then arrives as a call from the base, and the overrides here
 * add the egg, the sounds and the explosion.
 */
#include "enemies/EggShip.h"

#include <cstdlib>

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/Egg.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(EggShip, 0xb72ce087u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EggShipConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EggShip::local_construct);
JEX_REGISTER_REMOTE_CALL(EggShipConstructCall, 0x9b40722fu);
// Registered so that every peer's registry holds them; hits, deaths and
// attacks arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(EggShipHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(EggShipHitCall, 0x9831cf59u);
JEX_DECLARE_REMOTE_CALL(EggShipAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(EggShipAttackCall, 0x0ad5a6e2u);
JEX_DECLARE_REMOTE_CALL(EggShipDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(EggShipDieCall, 0x89d8744du);

EggShip::EggShip() {
    _points = 7000;
    // Equal bounds make the random delay exactly 3 s. It counts from a burst's last egg, so with 3
    // × 0.25 s inside the burst, bursts start about 3.75 s apart.
    _attackDelayMin = 3.0;
    _attackDelayMax = 3.0;
    _attacksPerBurst = 4;
    _burstInterval = 0.25;
    // One roll of 0.1 decides for all four coins together: four or none.
    setDrop(DROP_COIN, 0.1f, 4);
    skin = findResource<Skin>("eggShip:0");
    updateVisuals();
}

void EggShip::construct() {
    EggShipConstructCall(this).executeEverywhere();
}

void EggShip::local_construct() {
    Enemy::local_construct();
    // 1000 on planets 0 and 1, then 200 more per planet: planet 3 gives 1000 + 200 × 2 = 1400.
    setHealth(scaleByPlanet(1000, 200));
    addHitCircle(0.0f, 0.0f, 40.0f);
}

void EggShip::tick(double t, double dt) {
    // Motion goes before Enemy::tick(), whose timer sends the attack from the position set here.
    if (_motion) {
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
        rotation.z = _motion->_outputHeading;
        updateVisuals();
    }
    Enemy::tick(t, dt);
}

// The egg leaves the tube mouth, 30 units behind the centre along the
// ship's axis, backwards at a fixed speed: it does not inherit the ship's.
void EggShip::local_attack(float x, float y, float z, int attackType) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            // The point passed in is not used: the server works out the mouth from its own
            // transform of the ship.
            const Vec3 mouth = Vec3(-30.0f, 0.0f, 0.0f).transform(xform);
            auto* egg = ReplicatedSpawn::make<Egg>();
            const float heading = (_motion ? _motion->_outputHeading : rotation.z) + kPi;
            egg->launch(mouth.x, mouth.y, 0.0f, heading, 200.0f, false, true);
            ReplicatedSpawn::place(egg, playField()->enemyShotLayer);
        }
    }
    // Outside the server section, so each peer that gets the attack runs it, while the egg is made
    // once.
    playSoundAt(findResource<Sound>("tubePop"), position, 0.5f, 0.7f);
}

void EggShip::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    _ricochet.onHit(Vec3(x, y, z), bLethal);
}

void EggShip::local_die(GameObject* fromObject) {
    // The base goes first, since the early return below would otherwise skip its work on a peer
    // without the client role.
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // The effect hangs in the play field's layer, not under the ship, so it does not go when the
    // dead ship is removed.
    playField()->topEffectLayer->addLast(new Explosion(5, position.x, position.y, position.z, 25.0f,
                                                       100.0f, 0.0f, kTwoPi, 1.0, 2.0, 4.0f, 5.0f,
                                                       UColor(255, 128, 128, 255)));
    playSoundAt(findResource<Sound>("explosionMedium"), position, 0.0f, 0.5f);
}
