#pragma once

#include <cstdlib>

#include "core/GameInfo.h"

// The game's version as the number that a host announces and compares with
// its peers'.
inline double gameVersion() {
    return std::atof(GAME_VERSION);
}
