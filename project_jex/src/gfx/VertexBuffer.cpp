/*
 * Owns a plain array of vertices and sends it to OpenGL from client memory at each draw. A draw
 * goes from counting through the device check, the texture and blend setup and the array call, and
 * then puts the changed OpenGL state back. Textured draws may be followed by debug overlays, which
 * call draw again without a texture. Owners must fill the vertices after construction or a real
 * resize, since new ones are left uninitialised.
 */
#include "gfx/VertexBuffer.h"

#include <GL/gl.h>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "gfx/Colours.h"
#include "gfx/JexGraphics.h"
#include "gfx/Texture.h"

JEX_REGISTER_CLASS_BY_NAME(VertexBuffer, "VertexBuffer", JexBase, Creation::NONE);

namespace {

// Indexed by the PrimitiveType codes, so the order must match that enum: code 2 gives
// GL_LINE_STRIP.
const GLenum kPrimitives[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                              GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

constexpr uint32_t kOverlayFill = 0x40FFFFFF;  // white at alpha 64

void setBlending(bool on) {
    if (JEX && JEX->_graphics) JEX->_graphics->setBlending(on);
}

int debugLevel() {
    return JEX ? JEX->debugLevel : 0;
}

}  // namespace

VertexBuffer::VertexBuffer(int count) : vertexCount(count) {
    if (count > 0) vertices.reset(new Vertex[size_t(count)]);
}

VertexBuffer::~VertexBuffer() = default;

void VertexBuffer::resize(int count) {
    if (count == vertexCount) return;
    vertices.reset();
    vertexCount = count;
    if (count > 0) vertices.reset(new Vertex[size_t(count)]);
}

void VertexBuffer::countWrite() {
    countFrameStat(STAT_VBUFFER_WRITES);
}

void VertexBuffer::setColour(uint32_t colour, bool force) {
    if (vertexCount < 1) return;
    if (!force) {
        if (JEX && JEX->_graphics && JEX->_graphics->bTFACTORSupport) {
            vertices[0].setColour(colour);
            return;
        }
        // The first vertex stands for the whole array here. An owner that has given the vertices
        // different colours must pass force to be sure that all are rewritten.
        if (vertices[0].colour() == colour) return;
    }
    setAllColours(colour);
}

void VertexBuffer::setAllColours(uint32_t colour) {
    for (int i = 0; i < vertexCount; ++i) vertices[i].setColour(colour);
    countWrite();
}

void VertexBuffer::draw(Texture* texture, int primitive, int first, int count) {
    if (vertexCount < 1) return;
    // With 10 vertices and first at 4, a negative count becomes 6.
    if (count < 0) count = vertexCount - first;
    countFrameStat(STAT_VERTICES, count);
    if (primitive < 0 || primitive > PRIMITIVE_TRIANGLE_FAN) {
        JEX_ERROR(formatString("Unknown primitive type %d", primitive));
    }
    // Without a graphics device drawing only counts, so headless runs walk
    // the same paths.
    if (!JEX || !JEX->_graphics) return;
    const bool bOpaqueTexture = texture && !texture->bHasAlpha;
    if (texture) {
        texture->bind();
        if (bOpaqueTexture) {
            setBlending(false);
            // GL_REPLACE takes the texel as it is, so vertex colours have no effect on a texture
            // without alpha. Both settings are put back after the draw because other draws rely on
            // blending and GL_MODULATE.
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    drawArrays(primitive, first, count);
    if (!texture) {
        glEnable(GL_TEXTURE_2D);
        return;
    }
    if (bOpaqueTexture) {
        setBlending(true);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    drawDebugOverlays(first, count);
}

void VertexBuffer::drawArrays(int primitive, int first, int count) {
    // A stride of 0 means tightly packed, which holds only while Vertex keeps the 24-byte layout
    // of this format.
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.get());
    glDrawArrays(kPrimitives[primitive], first, count);
}

// Shows drawn surfaces and their outlines after a textured draw.
void VertexBuffer::drawDebugOverlays(int first, int count) {
    // These nested draws pass no texture, and draw returns before the overlays in that case, so
    // the recursion stops after one level.
    if (debugLevel() & DEBUG_FILL) {
        setAllColours(kOverlayFill);
        draw(nullptr, PRIMITIVE_TRIANGLE_STRIP, first, count);
        setAllColours(kWhiteWord);
    }
    if (debugLevel() & DEBUG_OUTLINES) draw(nullptr, PRIMITIVE_LINE_STRIP, first, count);
}
