#pragma once

#include <limits>

// The floats that no arithmetic of a game should meet, which tests feed where
// a position, a time or a rate goes.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
