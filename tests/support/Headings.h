#pragma once

#include "core/MathConstants.h"

// Headings on the play field, in radians from its x axis: the players' ships
// fire up the screen, and the enemies come down it.
inline constexpr float kHeadingUp = kHalfPi;
inline constexpr float kHeadingDown = 3 * kHalfPi;
