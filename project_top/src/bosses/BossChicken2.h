#pragma once

#include "bosses/BossChicken.h"

// The giant chicken boss that comes in pairs: quicker, with frequent eggs.
class BossChicken2 : public BossChicken {
    JEX_DECLARE_CLASS()

public:
    BossChicken2();
};
