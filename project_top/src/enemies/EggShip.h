#pragma once

#include "enemies/Enemy.h"
#include "enemies/RicochetSound.h"

// A small craft that flies along its motion turned to its heading and lays
// big eggs backwards from a tube at its rear: every 3 s a burst of four, a
// quarter of a second apart. Hits ricochet; it dies in a reddish explosion.
class EggShip : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Points, attack rhythm, drops and skin.
    EggShip();

    void tick(double t, double dt) override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operation: runs here and on every peer.
    void construct();
    void local_construct();

    RicochetSound _ricochet;
};
