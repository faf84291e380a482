#pragma once

#include <cstdint>

#include "fonts/FreeTypeFace.h"
#include "fonts/GlyphBitmap.h"

namespace mkfonts {

// The button icons that texts write with control bytes (cancel, the four
// arrows, back, next, help): a key cap, a rounded square a little higher than
// a capital, standing on the baseline, with its sign cut out of it so that
// the background shows through the sign in any text colour.
class ButtonIcon {
public:
    // The character drawn on the key of a symbol, 0 when the symbol is no
    // icon.
    static uint32_t signOf(int symbol);
    // The pixel size for the sign face that suits keys for capitals of
    // capTop pixels.
    static int signSize(int capTop);
    // The key's coverage, placed against the pen like a rendered glyph.
    static GlyphBitmap draw(const FreeTypeFace& signFace, uint32_t sign, int capTop);
    // Whether the sign is one of the four arrows, which are drawn, not
    // rendered from the sign face.
    static bool isArrow(uint32_t sign);
    // An arrow key: the key with the arrow's shaft and head cut out.
    static GlyphBitmap drawArrowKey(uint32_t sign, int capTop);

private:
    // The key cap alone.
    static GlyphBitmap drawKey(int capTop);
};

}  // namespace mkfonts
