/*
 * Shapes a beam's bend as half a sine wave over its points.
 */
#include "effects/BeamPoint.h"

#include <cmath>

#include "core/MathConstants.h"

float BeamPoint::arch(int32_t k, int32_t count) {
    // Also keeps a count of 1 from dividing by zero below.
    if (k <= 0 || k >= count - 1) return 0.0f;
    return float(std::sin(kPiDouble * double(k) / double(count - 1)));
}
