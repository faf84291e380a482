#pragma once

#include <cmath>

// A value read from a peer, or 0 when it is not a finite number: what a
// message carries never puts an infinity or a NaN into play.
inline float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}
