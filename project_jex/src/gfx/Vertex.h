#pragma once

#include <cstddef>
#include <cstdint>

// One vertex exactly as OpenGL's interleaved GL_T2F_C4UB_V3F format reads
// it: texture coordinates, colour bytes R, G, B, A, position.
struct Vertex {
    float u;
    float v;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
    float x;
    float y;
    float z;

    // The colour as one word with red in the low byte.
    void setColour(uint32_t colour) {
        r = uint8_t(colour);
        g = uint8_t(colour >> 8);
        b = uint8_t(colour >> 16);
        a = uint8_t(colour >> 24);
    }
    uint32_t colour() const {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
};
static_assert(sizeof(Vertex) == 24, "a vertex is 24 bytes");
static_assert(offsetof(Vertex, r) == 8 && offsetof(Vertex, x) == 12, "interleaved layout");

// The primitive codes of VertexBuffer::draw.
enum PrimitiveType {
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINES = 1,
    PRIMITIVE_LINE_STRIP = 2,
    PRIMITIVE_TRIANGLES = 3,
    PRIMITIVE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TRIANGLE_FAN = 5
};
