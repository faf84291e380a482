/*
 * Turns trigger and shot events into operations on the beams that hang under the weapon as
 * children. Press and release go out as remote calls whose bodies switch the beams on the server
 * and the clients, while shoot() pulses them directly on the peer that runs it. These paths share
 * one child list, which a derived kind refills with dropBeams() and then addBeam() when its level
 * is set.
 */
#include "weapons/WeaponBeam.h"

#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "weapons/BulletBeam.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponBeam, 0x38dfc6c1u, Weapon, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(WeaponBeamBeamsOnCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WeaponBeam::local_beamsOn);
JEX_REGISTER_REMOTE_CALL(WeaponBeamBeamsOnCall, 0xbe0d5dd5u);
JEX_DECLARE_REMOTE_CALL(WeaponBeamBeamsOffCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WeaponBeam::local_beamsOff);
JEX_REGISTER_REMOTE_CALL(WeaponBeamBeamsOffCall, 0x9a8ad3cdu);

template <class F>
void WeaponBeam::forEachBeam(F f) {
    // The next link is read after f returns, so f must leave the current child linked and alive.
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* child = static_cast<JexBase*>(node);
        if (child->isSkipped()) continue;
        if (auto* beam = dynamic_cast<BulletBeam*>(child)) f(*beam);
    }
}

void WeaponBeam::shoot() {
    forEachBeam([](BulletBeam& beam) { beam.pulse(); });
    if (PlayerObject* ship = ownerShip()) ship->kickback(-8.0f, 4.0f);
}

void WeaponBeam::onTriggerPressed() {
    beamsOn();
}

void WeaponBeam::onTriggerReleased() {
    beamsOff();
}

void WeaponBeam::beamsOn() {
    WeaponBeamBeamsOnCall(this).executeEverywhere();
}

void WeaponBeam::beamsOff() {
    WeaponBeamBeamsOffCall(this).executeEverywhere();
}

void WeaponBeam::local_beamsOn() {
    forEachBeam([](BulletBeam& beam) { beam.setFiring(true); });
}

void WeaponBeam::local_beamsOff() {
    forEachBeam([](BulletBeam& beam) { beam.setFiring(false); });
}

void WeaponBeam::dropBeams() {
    netReleaseChildren();
}

void WeaponBeam::addBuiltBeam(BulletBeam* beam, float x, float y, float coneHeading,
                              float coneAngle, int amount, float thickness) {
    // The beam becomes a child last, after construct() has given it its owner and shape, so
    // forEachBeam() cannot meet a half-built one.
    ReplicatedSpawn::registerMade(beam);
    beam->construct(getOwner(), x, y, 0.0f, coneHeading, coneAngle, amount, thickness);
    ReplicatedSpawn::place(beam, this);
}
