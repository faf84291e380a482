/*
 * Registers the laser cannon's TypedWeapon under the hash of the name WeaponLaserCannon.
 */
#include "players/TypedWeapon.h"

template <>
JEX_REGISTER_CLASS_BY_HASH(TypedWeapon<Weapon::LASER_CANNON>,
                           RuntimeClass::nameHash("WeaponLaserCannon"), Weapon,
                           newInstanceOf<TypedWeapon<Weapon::LASER_CANNON>, BasicLink>);
