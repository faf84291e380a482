#pragma once

#include "weapons/WeaponBeam.h"

// Weapon type 4: one to three lightning beams; the level raises the damage
// and thickness, then splits the beam into two leaning outwards, and from
// level 20 into three.
class WeaponLightningFrier : public WeaponBeam {
    JEX_DECLARE_CLASS()

public:
    WeaponLightningFrier();

    // Stores the level, then replaces the beams with the level's.
    void local_setPowerLevel(int level) override;
};
