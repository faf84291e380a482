#include "players/TypedWeapon.h"

template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::ION_BLASTER>,
                           RuntimeClass::nameHash("WeaponIonBlaster"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::ION_BLASTER>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::NEUTRON_GUN>,
                           RuntimeClass::nameHash("WeaponNeutronGun"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::NEUTRON_GUN>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::LASER_CANNON>,
                           RuntimeClass::nameHash("WeaponLaserCannon"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::LASER_CANNON>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::VULCAN_CHAINGUN>,
                           RuntimeClass::nameHash("WeaponVulcanChaingun"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::VULCAN_CHAINGUN>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::LIGHTNING_FRIER>,
                           RuntimeClass::nameHash("WeaponLightningFrier"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::LIGHTNING_FRIER>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::PLASMA_RIFLE>,
                           RuntimeClass::nameHash("WeaponPlasmaRifle"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::PLASMA_RIFLE>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::UTENSIL_POKER>,
                           RuntimeClass::nameHash("WeaponUtensilPoker"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::UTENSIL_POKER>, BasicLink>);
