#pragma once

#include <cstdint>
#include <memory>

#include "core/JexBase.h"
#include "gfx/Vertex.h"

class Texture;

// An owned array of vertices drawn with one OpenGL call. Owners write the
// vertices directly and count each rewrite with countWrite; the array is
// handed to OpenGL at every draw, so a lost presentation loses nothing of it.
class VertexBuffer : public JexBase {
    JEX_DECLARE_CLASS()

public:
    explicit VertexBuffer(int count = 0);
    ~VertexBuffer() override;

    // Discards the contents unless the count stays the same.
    void resize(int count);
    // One more "vbuffer writes" for the frame.
    static void countWrite();
    // Sets every vertex's colour (red in the low byte). Without force, an
    // unchanged first vertex means nothing is written, and with the
    // texture-factor setting only the first vertex is.
    void setColour(uint32_t colour, bool force);
    // Draws count vertices from first (count below 0: to the end) as the
    // primitive of that code, with the texture or untextured.
    void draw(Texture* texture, int primitive, int first = 0, int count = -1);
    using JexBase::draw;

    std::unique_ptr<Vertex[]> vertices;
    int32_t vertexCount = 0;

private:
    void drawArrays(int primitive, int first, int count);
    void drawDebugOverlays(int first, int count);
    void setAllColours(uint32_t colour);
};
