#pragma once

#include "core/MathConstants.h"

// The angles that the game names, in radians counterclockwise from the x
// axis, as GameObject::_heading counts them.
// The headings straight up and down the screen: the players fire up, the
// enemies down.
inline constexpr float kHeadingUp = kHalfPi;
inline constexpr float kHeadingDown = 3 * kHalfPi;
// An eighth of a turn: a tilt, or the lean of a diagonal.
inline constexpr float kQuarterPi = kPi / 4;
