#pragma once

#include "enemies/Enemy.h"

// A rocket that flies along its motion turned to its heading, trailing puffs
// of fire, with a rocket sound when it comes into view. It never fires: its
// danger is the collision. Shot down, it explodes in grey smoke with a
// screen shake and always leaves a coin.
class EnemyRocket : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Skin, points and the coin.
    EnemyRocket();

    void tick(double t, double dt) override;
    void local_die(GameObject* fromObject) override;

    // Replicated operations: each runs here and on every peer.
    void construct();
    void explode();
    void local_construct();
    // The smoke, the sound and the shake, on client copies only.
    void local_explode();

    bool _bRocketSoundPending = true;
    double _trailTimer = 0.0;
    double _trailInterval = 0.05;

private:
    void trail(double dt);
};
