#pragma once

#include "players/Weapon.h"

// Weapon type 0, the starting gun: a fan of ion shots whose number, spread
// and strength grow with the power level.
class WeaponIonBlaster : public Weapon {
    JEX_DECLARE_CLASS()

public:
    WeaponIonBlaster();

    // The level's shots (centre first, then each pair from the inside out,
    // +x before -x), the kickback and the sound.
    void local_fire(float x, float y, float z) override;
};
