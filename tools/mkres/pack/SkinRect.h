#pragma once

// One skin of a texture: its rectangle in image pixels (top row 0) and how
// far the drawn picture moves from the skin's centre, to the right and down.
struct SkinRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int originAdjustX = 0;
    int originAdjustY = 0;
};
