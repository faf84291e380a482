#pragma once

#include <cstdint>

#include "gfx/Vertex.h"
#include "gfx/ViewRect.h"

// Lines and rectangles in world coordinates under the current projection,
// drawn untextured. Colours are words with red in the low byte.
class DrawPrimitives {
public:
    // From (left, top) in colour1 to (right, bottom) in colour2 (0: colour1).
    static void drawLine(const ViewRect& r, uint32_t colour1, uint32_t colour2 = 0);
    static void drawRectOutline(const ViewRect& r, uint32_t colour);
    static void drawFilledRect(const ViewRect& r, uint32_t colour);
    // The caller's vertices as the primitive, untextured; the texture
    // coordinates are not used.
    static void drawVertices(const Vertex* vertices, int count, PrimitiveType primitive);
};
