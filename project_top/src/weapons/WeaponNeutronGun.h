#pragma once

#include "players/Weapon.h"

// Weapon type 1: one to five heavy shots straight up in an arrow formation,
// the centre shot ahead; the power level widens the formation and moves the
// shots up through three kinds.
class WeaponNeutronGun : public Weapon {
    JEX_DECLARE_CLASS()

public:
    WeaponNeutronGun();

    // The level's formation, the kickback and the sound.
    void local_fire(float x, float y, float z) override;
};
