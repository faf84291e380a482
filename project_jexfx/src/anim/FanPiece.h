#pragma once

// One piece of a burst fanned out around a centre direction.
struct FanPiece {
    float direction;
    float travel;
};

// Two cosmetic draws: w = 2u - 1 picks the direction within the spread, the
// second the travel. Below a full circle the travel shrinks by cos(w·π/2), so
// a partial fan has a curved front and its rim pieces barely move.
FanPiece drawFanPiece(float direction, float spread, float travelMin, float travelMax);
