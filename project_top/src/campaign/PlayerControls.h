#pragma once

#include <cstdint>

#include "core/Vec3.h"

// One frame of a local player's controls, read from the input device and the
// settings by the root object before the records tick, so that the player's
// record reads no device itself.
struct PlayerControls {
    // The direction keys bound for the player.
    bool bLeft = false;
    bool bRight = false;
    bool bUp = false;
    bool bDown = false;
    // How fast a held direction key speeds the pointer up, in units per
    // second squared; it follows the mouse sensitivity.
    float keyAcceleration = 0.0f;
    // The bound fire keys and, for the first player, the mouse buttons.
    bool bFire = false;
    bool bAltFire = false;
    // The mouse's move in this frame; the first player's only.
    Vec3 mouseDelta;
    // The key first pressed in this frame and its character, or 0.
    int32_t newKey = 0;
    char newAscii = 0;
    // Where the screen's mouse pointer stands in the world.
    Vec3 pointerWorld;

    // The controls of local player `player` (0 for the first); nothing held
    // without an input device or settings. While the chat line has the
    // keyboard (bButtons false) the buttons, the mouse and the keys pressed
    // stay unread.
    static PlayerControls read(int player, bool bButtons);
};
