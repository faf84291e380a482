#pragma once

// Randomness of purely visual effects. It draws from the process-wide rand,
// never from the shared network sequence, so peers may see different sparks
// and creating them never disturbs the sequence that game decisions share.

// u in [0, 1): the low 16 bits of one rand call over 65536.
float cosmeticRandom();

// One piece of a burst fanned out around a centre direction.
struct FanPiece {
    float direction;
    float travel;
};

// Two draws: w = 2u - 1 picks the direction within the spread, the second the
// travel. Below a full circle the travel shrinks by cos(w·π/2), so a partial
// fan has a curved front and its rim pieces barely move.
FanPiece drawFanPiece(float direction, float spread, float travelMin, float travelMax);
