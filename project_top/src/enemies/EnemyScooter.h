#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"

class Texture;

// A small rider that follows its motion, shows the view of its direction
// sprite that matches its heading and leaves a thin trail of exhaust,
// drawn over the enemies while it rides up the screen and under them while
// it rides down. It never fires and drops nothing.
class EnemyScooter : public Enemy {
    JEX_DECLARE_CLASS()

public:
    EnemyScooter();

    void tick(double t, double dt) override;

    // Replicated operation: runs here and on every peer.
    void construct();
    void local_construct();

    // The heading brought into [0, 2 pi).
    static float normalizedHeading(float heading);
    // The view for a heading in [0, 2 pi) among views views: the circle has
    // one sector more than there are views, and the last shows view 0.
    static int viewFor(float heading, int views);
    // Whether a heading in [0, 2 pi) rides up the screen: from 0 up to, not
    // including, pi.
    static bool ridesUp(float heading);

    Texture* _directionTexture = nullptr;
    double _exhaustTimer = 0.0;
    double _exhaustInterval = 0.05;

private:
    void ride(double dt);
};
