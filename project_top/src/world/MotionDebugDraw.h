#pragma once

#include <cstdint>

#include "core/Vec3.h"
#include "gfx/Vertex.h"

// The debug drawings of paths and motion steps: untextured points and lines
// in world space, their vertices made on the stack, so that drawing them
// allocates nothing. Colours are words with red in the low byte.
class MotionDebugDraw {
public:
    static constexpr int kCurvePoints = 32;
    static constexpr uint32_t RED = 0xFF0000FFu;
    static constexpr uint32_t DARK_GREEN = 0xFF004000u;
    static constexpr uint32_t GREEN = 0xFF00FF00u;
    static constexpr uint32_t DARK_CYAN = 0xFF404000u;
    static constexpr uint32_t CYAN = 0xFFFFFF00u;
    static constexpr uint32_t GREY = 0xFF808080u;

    static Vertex vertex(const Vec3& point, uint32_t colour);
    static void line(const Vec3& from, const Vec3& to, uint32_t fromColour, uint32_t toColour);
    // A line of 64 units from the point along the heading.
    static void marker(const Vec3& point, float heading, uint32_t fromColour, uint32_t toColour);
    // Grey at the first of count vertices, blending to white at the last.
    static uint32_t fadeColour(int index, int count);
    // The engine clock in seconds; 0 without one.
    static double clock();
};
