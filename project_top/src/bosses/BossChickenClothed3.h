#pragma once

#include "bosses/BossChickenClothed.h"

// The last clothed chicken boss: it loses all eleven pieces and dies naked.
class BossChickenClothed3 : public BossChickenClothed {
    JEX_DECLARE_CLASS()

public:
    BossChickenClothed3();
};
