#pragma once

#include <cstdint>

#include "core/PeerInt.h"
#include "players/Weapon.h"

// Weapon type 6: a fan of one to seven forks whose number, spacing and kind
// grow with the power level. The fan opens and closes over a cycle of four
// shots, counted in _shotCount, which a joining peer receives so that it
// continues the same cycle.
class WeaponUtensilPoker : public Weapon {
    JEX_DECLARE_CLASS()

public:
    WeaponUtensilPoker();

    // The weapon's state, then the shot count.
    void serializeState(Packet& packet) override;
    // The level's forks (centre, then each pair from the inside out, right
    // before left), the kickback, the count and the sound.
    void local_fire(float x, float y, float z) override;

    // The spread phase of the next shot: -1, 0, +1, 0 over the cycle.
    int spreadPhase() const;

    PeerInt _shotCount;
};
