#pragma once

#include "bosses/BossChickenClothed.h"

// The first clothed chicken boss: it loses seven pieces and dies still in its
// coat and underwear.
class BossChickenClothed1 : public BossChickenClothed {
    JEX_DECLARE_CLASS()

public:
    BossChickenClothed1();
};
