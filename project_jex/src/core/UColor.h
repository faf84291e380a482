#pragma once

#include <cstdint>

// A colour as four bytes in the order red, green, blue, alpha, laid out as
// OpenGL reads GL_UNSIGNED_BYTE colours. As one 32-bit word red is the low
// byte and alpha the high byte, so 0xFFFFFFFF is opaque white.
class UColor {
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr UColor() = default;
    constexpr UColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    constexpr explicit UColor(uint32_t word)
        : r(word & 0xFF), g((word >> 8) & 0xFF), b((word >> 16) & 0xFF), a(word >> 24) {}

    constexpr uint32_t toWord() const {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
};
static_assert(sizeof(UColor) == 4, "a colour is four bytes");

// Each byte of out := a + t × (b - a), truncated towards zero; t in [0, 1].
void lerpColour(UColor& out, const UColor& a, const UColor& b, float t);
