#pragma once

#include "players/Weapon.h"

// A weapon of one type, paced as that type, until the type has a class of
// its own that makes its projectiles: it fires none. Its class names its
// type, so a copy that a peer receives in a state copy knows it.
template <int TYPE>
class TypedWeapon : public Weapon {
    JEX_DECLARE_CLASS()

public:
    TypedWeapon() { paceAs(TYPE); }
};

// Each type's class descriptor is defined with its registration in the
// source file; these declarations let other files use it.
template <>
RuntimeClass TypedWeapon<Weapon::LASER_CANNON>::classInfo;
