#pragma once

#include "bosses/BossChicken.h"

// The first giant chicken boss, alone at the end of the prologue: slow, with
// rare eggs, its roaming targets all above the centre (a curve between two
// of them can still swing below it); it enters with a cry and a small
// screen shake.
class BossChicken1 : public BossChicken {
    JEX_DECLARE_CLASS()

public:
    BossChicken1();

    // Replicated operation: runs here and on every peer.
    void construct(float initialX);
    // The plain boss's construct work, then the cry and the shake.
    void local_construct(float initialX);
};
