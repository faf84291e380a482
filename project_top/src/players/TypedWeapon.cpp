#include "players/TypedWeapon.h"

template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::LASER_CANNON>,
                           RuntimeClass::nameHash("WeaponLaserCannon"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::LASER_CANNON>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::LIGHTNING_FRIER>,
                           RuntimeClass::nameHash("WeaponLightningFrier"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::LIGHTNING_FRIER>, BasicLink>);
template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::PLASMA_RIFLE>,
                           RuntimeClass::nameHash("WeaponPlasmaRifle"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::PLASMA_RIFLE>, BasicLink>);
