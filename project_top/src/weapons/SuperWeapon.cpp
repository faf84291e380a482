/*
 * Watches the owner's button on the server and turns a press into a launch that runs on every
 * peer. tick calls watchButton, which spends a missile and calls fire; the remote call leads
 * through local_fireAt to the virtual local_fire, where a derived launcher makes its projectile.
 */
#include "weapons/SuperWeapon.h"

#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"

JEX_REGISTER_CLASS_BY_HASH(SuperWeapon, 0x5c0828d9u, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(SuperWeaponConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperWeapon::local_construct, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(SuperWeaponConstructCall, 0x6f799b01u);
JEX_DECLARE_REMOTE_CALL(SuperWeaponFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &SuperWeapon::local_fireAt, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(SuperWeaponFireCall, 0xe7f40922u);

void SuperWeapon::construct(PlayerInfo* owner) {
    SuperWeaponConstructCall(this, owner).executeEverywhere();
}

void SuperWeapon::fire(Vec3 origin) {
    SuperWeaponFireCall(this, origin).executeEverywhere();
}

void SuperWeapon::local_construct(PlayerInfo* owner) {
    local_setOwner(owner);
}

void SuperWeapon::local_fireAt(Vec3 origin) {
    local_fire(origin.x, origin.y, origin.z);
}

void SuperWeapon::tick(double t, double dt) {
    JexBase::tick(t, dt);
    if (!JexNetwork::currentRole()->isServer) return;
    RoleSection server(RoleSection::SERVER_SECTION);
    watchButton();
}

// The press edge lasts one frame, so holding the button launches once.
void SuperWeapon::watchButton() {
    PlayerInfo* owner = _owner.get();
    const PlayerObject* ship = owner ? owner->ship() : nullptr;
    // A launcher can be without an owner, and an owner without a ship, so both are checked before
    // the button is read.
    if (!ship || !ship->mayFire(true) || !owner->bAltFirePressed) return;
    const int missiles = owner->_superWeaponCount.get();
    if (missiles <= 0) return;
    // The missile is paid for before the fire call goes out; a count of 1 becomes 0, and the next
    // press launches nothing.
    owner->setSuperWeaponCount(missiles - 1);
    fire(ship->position);
}
