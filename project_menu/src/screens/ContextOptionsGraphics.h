#pragma once

#include "shell/ContextMenuScreen.h"

// Detail, and in a framed panel the video mode, the frame-rate limit, full
// screen, V-Sync, the bilinear filter and the frame-rate display. The
// controls write the settings record; closing the screen applies it, so a
// new video mode switches the display once, when the player leaves.
class ContextOptionsGraphics : public ContextMenuScreen {
public:
    ContextOptionsGraphics();
    ~ContextOptionsGraphics() override;

    // Applies the settings when the screen is removed; nothing when it is
    // only covered.
    void onDeactivate(bool closing) override;
};
