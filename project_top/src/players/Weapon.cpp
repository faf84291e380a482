/*
 * Turns the owner's fire button into shots and spreads each change to a weapon by remote call. On
 * the server, tick runs pullTrigger; a shot that is due goes through shoot and fire to
 * WeaponFireCall, whose body local_fireAt hands the origin to the type's local_fire. Owner and
 * power level travel the same way, from a sender to a local_ body.
 */
#include "players/Weapon.h"

#include "core/ErrorManager.h"
#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"
#include "shell/Global.h"

JEX_REGISTER_CLASS_HASHED(Weapon, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(WeaponSetOwnerCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Weapon::local_setOwner, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(WeaponSetOwnerCall, RuntimeClass::nameHash("WeaponSetOwnerCall"));
JEX_DECLARE_REMOTE_CALL(WeaponFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Weapon::local_fireAt,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(WeaponFireCall, RuntimeClass::nameHash("WeaponFireCall"));
JEX_DECLARE_REMOTE_CALL(WeaponSetPowerLevelCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Weapon::local_setPowerLevel, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(WeaponSetPowerLevelCall,
                         RuntimeClass::nameHash("WeaponSetPowerLevelCall"));

namespace {

// The pacing of each type: seconds between held shots and the blaster
// charge one held shot uses.
struct Pacing {
    double period;
    float cost;
};

// Indexed by weapon type, so the rows must stay in the order of the types. A type without a row
// would get zeros, which means a free shot on every tick of a held button.
constexpr Pacing kPacing[WEAPON_TYPE_COUNT] = {
    {0.25, 0.125f}, {0.35, 0.15f}, {0.35, 0.175f}, {0.095, 0.05f},
    {0.2, 0.085f},  {0.2, 0.13f},  {0.3, 0.125f},
};

// Installed by the weapons while the program starts.
Weapon::Maker gWeaponMaker = nullptr;

}  // namespace

Weapon::Weapon() = default;

bool Weapon::installMaker(Maker maker) {
    // A plain pointer with a constant initial value is set before dynamic initialisers run, so a
    // maker installed by one of them is not overwritten.
    gWeaponMaker = maker;
    return true;
}

Weapon* Weapon::createByType(int weaponType) {
    if (!gWeaponMaker) {
        JEX_ERROR("There is no weapon maker.");
        return nullptr;
    }
    return gWeaponMaker(weaponType);
}

// Needs a type from 0 to WEAPON_TYPE_COUNT - 1, as it indexes the table directly.
void Weapon::paceAs(int weaponType) {
    _weaponType = weaponType;
    _period = kPacing[weaponType].period;
    _cost = kPacing[weaponType].cost;
}

void Weapon::serializeState(Packet& packet) {
    GameObject::serializeState(packet);
    _powerLevel.serialize(packet);
    packet.doHalf(_cost);
}

PlayerObject* Weapon::ownerShip() const {
    const PlayerInfo* owner = getOwner();
    return owner ? owner->ship() : nullptr;
}

void Weapon::tick(double t, double dt) {
    if (JexNetwork::currentRole()->isServer) {
        RoleSection server(RoleSection::SERVER_SECTION);
        pullTrigger(t, dt);
    }
    JexBase::tick(t, dt);
}

// A press that comes too soon after the last shot leaves the trigger not
// held, so that it is tried again on the next tick while the button stays
// down.
void Weapon::pullTrigger(double t, double dt) {
    float shotCost = _cost;
    const bool wasHeld = _bTriggerHeld;
    // Cleared up front and set again only where the hold goes on, so a lost ship, a refused shot
    // and a released button all count as letting go.
    _bTriggerHeld = false;
    PlayerObject* ship = ownerShip();
    const bool canFire = ship && ship->mayFire(false);
    bool bShotDue = false;
    bool bPressed = false;
    if (canFire && getOwner()->bFire) {
        if (wasHeld) {
            _holdTime += dt;
            _bTriggerHeld = true;
            // With a period of 0.25 and ticks of 0.1 the shot comes on the third tick, at 0.3. The
            // hold time then restarts from 0, and the extra 0.05 is not carried over.
            bShotDue = _holdTime >= _period;
        } else if (t >= _lastShotTime + _pressInterval) {
            _holdTime = 0.0;
            _bTriggerHeld = true;
            bShotDue = true;
            bPressed = true;
            shotCost *= 0.5f;
        }
    }
    if (bPressed) onTriggerPressed();
    if (wasHeld && !_bTriggerHeld) onTriggerReleased();
    if (!bShotDue) return;
    // ship cannot be null here, because a shot is due only when canFire was true.
    ship->setBlaster(ship->_blaster - shotCost);
    shoot();
    _lastShotTime = t;
    _holdTime = 0.0;
}

void Weapon::shoot() {
    const PlayerObject* ship = ownerShip();
    if (ship) fire(ship->position.x, ship->position.y, ship->position.z);
}

void Weapon::setOwner(PlayerInfo* owner) {
    WeaponSetOwnerCall(this, owner).executeEverywhere();
}

void Weapon::fire(float x, float y, float z) {
    WeaponFireCall(this, Vec3(x, y, z)).executeEverywhere();
}

void Weapon::setPowerLevel(int level) {
    WeaponSetPowerLevelCall(this, level).executeEverywhere();
}

void Weapon::local_setOwner(PlayerInfo* owner) {
    GameObject::local_setOwner(owner);
    // A new owner starts at level 0. Going through the remote call lets a type's override of
    // local_setPowerLevel run as well.
    setPowerLevel(0);
}

void Weapon::local_fireAt(Vec3 origin) {
    local_fire(origin.x, origin.y, origin.z);
}

void Weapon::local_setPowerLevel(int level) {
    _powerLevel = level;
    NetRole* role = JexNetwork::currentRole();
    // Level 0 is left out so that the reset in local_setOwner does not wipe the level remembered
    // in the profile.
    if (role->isServer && role->gameType == NetHost::GAME_SOLO && level > 0 && GLOBAL) {
        GLOBAL->_profiles.getCurrent().powerLevel = _powerLevel;
    }
}
