#pragma once

#include <cstdint>

// The player's detail setting as the effects read it. Outside the program's
// application object (tools, benchmarks) the setting's default, High, holds.
class EffectDetail {
public:
    // Above Low: rings get their full segment count, the sun its corona.
    static bool isHigh();
    // 64 segments above Low, 32 at Low.
    static int32_t ringSegments();
};
