#include "core/UColor.h"

namespace {
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Through int: the cast towards zero is the truncation.
    return static_cast<uint8_t>(static_cast<int>(a + t * (int(b) - int(a))));
}
}  // namespace

void lerpColour(UColor& out, const UColor& a, const UColor& b, float t) {
    out = UColor(lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t),
                 lerpByte(a.a, b.a, t));
}
