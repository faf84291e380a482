#pragma once

#include "shell/ContextMenuScreen.h"

// Player 2's six key bindings, written into the settings record at once.
class ContextOptionsControls2 : public ContextMenuScreen {
public:
    ContextOptionsControls2();
    ~ContextOptionsControls2() override;
};
