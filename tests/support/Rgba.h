#pragma once

#include <cstdint>

#include "core/UColor.h"

// A pixel of a painted texture, as the image's word holds it (red in the low
// byte): the painters of the tests name their colours by channel.
constexpr uint32_t rgba(int r, int g, int b, int a = 255) {
    return UColor(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)).toWord();
}
