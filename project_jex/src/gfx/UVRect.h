#pragma once

// A rectangle of texture coordinates; v grows downwards through the image.
struct UVRect {
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 1.0f;
    float vBottom = 1.0f;
};
