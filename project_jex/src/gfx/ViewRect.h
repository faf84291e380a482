#pragma once

// A rectangle of world coordinates with y growing upwards, so top is
// greater than bottom.
struct ViewRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
