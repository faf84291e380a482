#pragma once

#include <cstdint>

// The weapons a ship can carry, numbered as the ship's and the gift's weapon
// type fields, the weapon names among the language texts and saved games
// number them. The fork comes last: a gift holds it only for a profile that
// has unlocked it.
enum WeaponType : int32_t {
    ION_BLASTER,
    NEUTRON_GUN,
    LASER_CANNON,
    VULCAN_CHAINGUN,
    LIGHTNING_FRIER,
    PLASMA_RIFLE,
    UTENSIL_POKER,
    WEAPON_TYPE_COUNT,
    // The weapon base's own type, which no weapon is made from.
    WEAPON_NONE = WEAPON_TYPE_COUNT,
};
