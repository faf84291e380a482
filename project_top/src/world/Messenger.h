#pragma once

#include <cstdint>

// The message lines of the game's HUD, by the numbers the controller's
// message calls carry: three titles near the centre of the screen, the middle
// one in the large font, and two tip lines at the bottom edge.
enum Messenger : int32_t {
    MESSENGER_TITLE_ABOVE = 1,
    MESSENGER_TITLE = 2,
    MESSENGER_TITLE_BELOW = 3,
    MESSENGER_TIP_ABOVE = 8,
    MESSENGER_TIP = 9,
};

// Whether a number from a peer or a caller names one of the lines.
inline bool isMessenger(int value) {
    return value == MESSENGER_TITLE_ABOVE || value == MESSENGER_TITLE ||
           value == MESSENGER_TITLE_BELOW || value == MESSENGER_TIP_ABOVE || value == MESSENGER_TIP;
}
