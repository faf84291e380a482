#pragma once

#include "core/UColor.h"
#include "core/Vec3.h"

class GameObject;

// What the missile's and the mine's blasts share, run inside their explode
// bodies on every peer: the strike on every enemy and every enemy shot, and
// on clients the shock ring and the rumble.
class SuperBlast {
public:
    // Every enemy in play takes the blast's damage from source (so a kill
    // scores for its owner), and every enemy shot is released.
    static void strike(GameObject* source);
    // With the detail setting above 0: a shock ring of the colour at the
    // point, over the play field. Clients only.
    static void showRing(Vec3 at, UColor colour);
    // The screen shake and the blast's sound. Clients only.
    static void rumble(Vec3 at);
};
