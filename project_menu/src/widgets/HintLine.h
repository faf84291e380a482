#pragma once

#include "core/UString.h"

// The status line at the bottom of the view that tells what the item under
// the pointer does: menu items and GUI items show their hints alike.
class HintLine {
public:
    // Centred, raised by one line height, this far above the view's bottom.
    static constexpr float LIFT = 4.0f;
    // The shadow that sets the line off from a light backdrop.
    static constexpr float SHADOW_DROP = -1.0f;

    // The text in the small font, white; with a black shadow unless plain
    // (an item that cannot be used explains why without one). Nothing
    // without the small font.
    static void draw(const UString& text, bool bPlain);
};
