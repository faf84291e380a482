/*
 * Draws each line as two vertices with a colour of their own, handed straight to DrawPrimitives; a
 * marker is such a line whose far end comes from the cosine and sine of the heading, at the same
 * z.
 */
#include "world/MotionDebugDraw.h"

#include <cmath>

#include "core/Jex.h"
#include "core/TimeKeeper.h"
#include "core/UColor.h"
#include "gfx/Colours.h"
#include "gfx/DrawPrimitives.h"

namespace {

constexpr float kMarkerLength = 64.0f;

}  // namespace

Vertex MotionDebugDraw::vertex(const Vec3& point, uint32_t colour) {
    Vertex v{};
    v.x = point.x;
    v.y = point.y;
    v.z = point.z;
    v.setColour(colour);
    return v;
}

void MotionDebugDraw::line(const Vec3& from, const Vec3& to, uint32_t fromColour,
                           uint32_t toColour) {
    const Vertex ends[] = {vertex(from, fromColour), vertex(to, toColour)};
    DrawPrimitives::drawVertices(ends, 2, PRIMITIVE_LINES);
}

void MotionDebugDraw::marker(const Vec3& point, float heading, uint32_t fromColour,
                             uint32_t toColour) {
    const Vec3 tip(point.x + kMarkerLength * std::cos(heading),
                   point.y + kMarkerLength * std::sin(heading), point.z);
    line(point, tip, fromColour, toColour);
}

// count must be at least 2, as the blend divides by count - 1: with 32 vertices, index 31 gives 31
// / 31 = 1, full white.
uint32_t MotionDebugDraw::fadeColour(int index, int count) {
    UColor out;
    lerpColour(out, UColor(GREY), kWhite, float(index) / float(count - 1));
    return out.toWord();
}

double MotionDebugDraw::clock() {
    return JEX && JEX->_timeKeeper ? JEX->_timeKeeper->now() : 0.0;
}
