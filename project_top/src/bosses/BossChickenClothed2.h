#pragma once

#include "bosses/BossChickenClothed.h"

// The second clothed chicken boss: it loses nine pieces and dies in its
// underwear and undershirt.
class BossChickenClothed2 : public BossChickenClothed {
    JEX_DECLARE_CLASS()

public:
    BossChickenClothed2();
};
