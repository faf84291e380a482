#pragma once

#include "weapons/WeaponBeam.h"

// Weapon type 5: one plasma beam from the ship's nose in a cone twice as
// wide as the lightning's; the level raises its damage and thickness.
class WeaponPlasmaRifle : public WeaponBeam {
    JEX_DECLARE_CLASS()

public:
    WeaponPlasmaRifle();

    // Stores the level, then replaces the beam with the level's.
    void local_setPowerLevel(int level) override;
};
