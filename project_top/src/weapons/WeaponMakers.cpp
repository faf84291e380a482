// The makers of the ship's weapons and super weapon launcher, installed
// while the program starts: the ship sits below its weapons and cannot name
// them itself.

#include "core/ErrorManager.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "weapons/SuperWeaponMissile.h"
#include "weapons/WeaponIonBlaster.h"
#include "weapons/WeaponLaserCannon.h"
#include "weapons/WeaponLightningFrier.h"
#include "weapons/WeaponNeutronGun.h"
#include "weapons/WeaponPlasmaRifle.h"
#include "weapons/WeaponUtensilPoker.h"
#include "weapons/WeaponVulcanChaingun.h"

namespace {

Weapon* createWeapon(int weaponType) {
    switch (weaponType) {
        case ION_BLASTER:
            return new WeaponIonBlaster;
        case NEUTRON_GUN:
            return new WeaponNeutronGun;
        case LASER_CANNON:
            return new WeaponLaserCannon;
        case VULCAN_CHAINGUN:
            return new WeaponVulcanChaingun;
        case LIGHTNING_FRIER:
            return new WeaponLightningFrier;
        case PLASMA_RIFLE:
            return new WeaponPlasmaRifle;
        case UTENSIL_POKER:
            return new WeaponUtensilPoker;
        default:
            JEX_ERROR("Unknown weapon type.");
            return nullptr;
    }
}

JexBase* createSuperMissileWeapon(PlayerInfo* owner) {
    return SuperWeaponMissile::createFor(owner);
}

[[maybe_unused]] const bool kMakersInstalled =
    Weapon::installMaker(&createWeapon) &&
    PlayerObject::installSuperWeaponMaker(&createSuperMissileWeapon);

}  // namespace
