/*
 * Turns the input device's key and mouse state into one player's controls for a frame, through the
 * bindings in the global settings; whatever is skipped on the way keeps its default.
 */
#include "campaign/PlayerControls.h"

#include "core/Jex.h"
#include "gfx/Context.h"
#include "input/JexInput.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"

namespace {

// A binding of 0, or one outside the key range, counts as not held and is never used as an index.
bool isDown(const JexInput& input, int key) {
    return key > 0 && key < KEY_INDEX_COUNT && input._keys[key];
}

// The second player on one computer has the keyboard only.
void readButtons(PlayerControls& controls, const JexInput& input, const HighScoreFile& settings,
                 int player) {
    controls.bFire = isDown(input, settings.key(player, ACTION_FIRE));
    controls.bAltFire = isDown(input, settings.key(player, ACTION_ALT_FIRE));
    if (player == 0) {
        controls.mouseDelta = input._mouseDelta;
        // Swapped, fire takes button 1 and alternate fire button 1 - 1 = 0; either adds to the
        // bound key instead of replacing it.
        const int fireButton = settings.bSwapMouseButtons ? 1 : 0;
        controls.bFire = controls.bFire || input._mouseButtons[fireButton];
        controls.bAltFire = controls.bAltFire || input._mouseButtons[1 - fireButton];
    }
    controls.newKey = input.getNewKeyPress();
    if (controls.newKey) controls.newAscii = static_cast<char>(input.getKeyAscii(controls.newKey));
}

}  // namespace

PlayerControls PlayerControls::read(int player, bool bButtons) {
    PlayerControls controls;
    const JexInput* input = JEX ? JEX->_input.get() : nullptr;
    if (!input || !GLOBAL) return controls;
    const HighScoreFile& settings = GLOBAL->_settings;
    controls.bLeft = isDown(*input, settings.key(player, ACTION_LEFT));
    controls.bRight = isDown(*input, settings.key(player, ACTION_RIGHT));
    controls.bUp = isDown(*input, settings.key(player, ACTION_UP));
    controls.bDown = isDown(*input, settings.key(player, ACTION_DOWN));
    // The constant term keeps held keys moving the pointer at sensitivity 0, which gives 2048;
    // sensitivity 1 gives 2048 + 2048 = 4096.
    controls.keyAcceleration = float(settings.mouseSensitivity * 0.25 * 8192.0 + 2048.0);
    if (bButtons) readButtons(controls, *input, settings, player);
    // Does not depend on bButtons or the player, so the pointer's place stays current while the
    // buttons go unread.
    if (GLOBAL->_contextManager && GLOBAL->_contextManager->_pointerLayer)
        controls.pointerWorld = GLOBAL->_contextManager->_pointerLayer->_mouseWorld;
    return controls;
}
