#pragma once

#include <cstdint>

// One sample point along a beam sprite, in the sprite's local units.
struct BeamPoint {
    // sin(π·k / (count − 1)), the arch that keeps a beam's ends still: exactly
    // 0 at both ends, 1 in the middle.
    static float arch(int32_t k, int32_t count);

    // Offset across the beam: its bend.
    float baseY = 0.0f;
    // Position along the beam.
    float baseX = 0.0f;
    // Texture u before the per-tick offset.
    float baseU = 0.0f;
    // Radius (lightning) or height (plasma) of the point's oscillation.
    float amplitude = 0.0f;
    // Oscillation phase, radians.
    float phase = 0.0f;
    // Radians per second added to the phase.
    float angularSpeed = 0.0f;
};
