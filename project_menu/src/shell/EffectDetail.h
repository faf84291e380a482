#pragma once

#include <cstdint>

// The player's detail setting (Low or High) as the menus' and the game's
// effects read it. Outside the program's application object (tools,
// benchmarks) isHigh takes the setting's default, High, and isSetHigh is
// false.
class EffectDetail {
public:
    // Above Low: rings get their full segment count, the sun its corona.
    static bool isHigh();
    // Above Low as the player set it: false outside the program's
    // application object, where nobody set it, so that the ship's own
    // trails stay off there.
    static bool isSetHigh();
    // 64 segments above Low, 32 at Low.
    static int32_t ringSegments();
};
