#pragma once

#include "hud/ContextOverlay.h"

// The in-game pause menu: an overlay that the server opens when a player
// presses Escape or Pause. While it is shown the frozen game stays visible
// beneath it.
class OverlayPauseMenu : public ContextOverlay {
    JEX_DECLARE_CLASS()

public:
    // The game controller's picture, then the menu's own children.
    void drawContents() override;
};
