/*
 * Builds small vertex arrays for lines and rectangles and sends them to OpenGL at once. The public
 * functions all end in drawUntextured, which counts the vertices and sets the state around the
 * draw call.
 */
#include "gfx/DrawPrimitives.h"

#include <GL/gl.h>

#include "core/Jex.h"
#include "gfx/JexGraphics.h"
#include "gfx/Vertex.h"
#include "gfx/VertexBuffer.h"

namespace {

// Fields that are not set here stay zero, so the shapes lie at depth 0.
Vertex makeVertex(float x, float y, uint32_t colour) {
    Vertex v{};
    v.x = x;
    v.y = y;
    v.setColour(colour);
    return v;
}

// The few vertices of a primitive live on the stack: drawing a line or a
// rectangle allocates nothing.
void drawUntextured(const Vertex* vertices, int count, GLenum primitive) {
    // Counting comes before the test for a device, so the statistics also grow in runs without
    // one.
    VertexBuffer::countWrite();
    countFrameStat(STAT_VERTICES, count);
    if (!JEX || !JEX->_graphics) return;
    JEX->_graphics->loadIdentity();
    glDisable(GL_TEXTURE_2D);
    // Vertex must be laid out without gaps as two texture floats, four colour bytes and three
    // position floats, as this format and the stride of 0 demand.
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices);
    glDrawArrays(primitive, 0, count);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace

void DrawPrimitives::drawLine(const ViewRect& r, uint32_t colour1, uint32_t colour2) {
    if (colour2 == 0) colour2 = colour1;
    const Vertex line[] = {makeVertex(r.left, r.top, colour1),
                           makeVertex(r.right, r.bottom, colour2)};
    drawUntextured(line, 2, GL_LINE_STRIP);
}

void DrawPrimitives::drawRectOutline(const ViewRect& r, uint32_t colour) {
    // The fifth vertex repeats the first to close the strip.
    const Vertex outline[] = {makeVertex(r.left, r.top, colour), makeVertex(r.right, r.top, colour),
                              makeVertex(r.right, r.bottom, colour),
                              makeVertex(r.left, r.bottom, colour),
                              makeVertex(r.left, r.top, colour)};
    drawUntextured(outline, 5, GL_LINE_STRIP);
}

void DrawPrimitives::drawFilledRect(const ViewRect& r, uint32_t colour) {
    // The strip's two triangles share the edge from top right to bottom left.
    const Vertex fill[] = {makeVertex(r.left, r.top, colour), makeVertex(r.right, r.top, colour),
                           makeVertex(r.left, r.bottom, colour),
                           makeVertex(r.right, r.bottom, colour)};
    drawUntextured(fill, 4, GL_TRIANGLE_STRIP);
}

void DrawPrimitives::drawVertices(const Vertex* vertices, int count, PrimitiveType primitive) {
    // The order must match the values of PrimitiveType, which index this table unchecked.
    static const GLenum kPrimitives[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                                         GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    drawUntextured(vertices, count, kPrimitives[primitive]);
}
