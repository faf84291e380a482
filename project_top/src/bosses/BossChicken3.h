#pragma once

#include "bosses/BossChicken.h"

// The smaller giant chicken boss that comes in fours: seven tenths the size,
// the fastest, with the fastest eggs.
class BossChicken3 : public BossChicken {
    JEX_DECLARE_CLASS()

public:
    BossChicken3();
};
