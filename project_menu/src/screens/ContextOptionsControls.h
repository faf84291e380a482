#pragma once

#include "shell/ContextMenuScreen.h"

class MenuButton;

// Player 1's six key bindings, the chat key, the two fixed keys (shown only),
// the mouse sensitivity and the mouse-button swap, and a button to player 2's
// bindings. Every control writes the settings record at once; the game reads
// the bindings from there. Closing the screen applies the settings, which
// brings the sensitivity to the input service.
class ContextOptionsControls : public ContextMenuScreen {
public:
    ContextOptionsControls();
    ~ContextOptionsControls() override;

    void tickContents(double t, double dt) override;
    // Applies the settings when the screen is removed; nothing when it is
    // only covered.
    void onDeactivate(bool closing) override;

    MenuButton* _player2Button = nullptr;
};
