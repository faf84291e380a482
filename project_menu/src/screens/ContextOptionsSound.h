#pragma once

#include "shell/ContextMenuScreen.h"

// Audio quality, the sound and music volumes and in-game music. A volume bar
// applies the settings at every step, so the player hears the new volume;
// closing the screen applies the rest.
class ContextOptionsSound : public ContextMenuScreen {
public:
    ContextOptionsSound();
    ~ContextOptionsSound() override;

    // Applies the settings when the screen is removed; nothing when it is
    // only covered.
    void onDeactivate(bool closing) override;
};
