#pragma once

#include "players/Weapon.h"

// Weapon type 2: one to five rays fixed to the ship, rebuilt at every power
// level; each shot sends the fire call (the sound) and pulses every ray.
// Higher levels add side pairs and upgrade the rays.
class WeaponLaserCannon : public Weapon {
    JEX_DECLARE_CLASS()

public:
    WeaponLaserCannon();

    // The fire call, a pulse of every ray, then the kickback.
    void shoot() override;
    // On a client, the sound pitched with the level; the rays stay.
    void local_fire(float x, float y, float z) override;
    // Stores the level, then replaces the rays with the level's.
    void local_setPowerLevel(int level) override;
};
