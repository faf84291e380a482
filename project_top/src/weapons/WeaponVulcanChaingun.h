#pragma once

#include "core/PeerInt.h"
#include "players/Weapon.h"

// Weapon type 3: a rapid gun putting one to five tracers straight up from
// barrel positions that walk from shot to shot (the shot counter travels in
// the state, so every peer picks the same barrels); higher levels fire
// heavier tracers.
class WeaponVulcanChaingun : public Weapon {
    JEX_DECLARE_CLASS()

public:
    WeaponVulcanChaingun();

    // The weapon's state, then the shot counter.
    void serializeState(Packet& packet) override;
    // The level's tracers, the kickback, the counter step, and on a client
    // the sound pitched with the level and a muzzle flare.
    void local_fire(float x, float y, float z) override;

    // The sound's pitch offset at a power level: 0 at level 0 and below,
    // rising by 0.1 a level to 0.5 from level 5 on.
    static float pitchOffset(int powerLevel);

    PeerInt _shotCounter;
};
