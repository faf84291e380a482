#pragma once

#include "shell/ContextMenuScreen.h"

// The in-game help and allow-cheats flags. The game reads them from the
// settings record, so leaving applies nothing.
class ContextOptionsGameplay : public ContextMenuScreen {
public:
    ContextOptionsGameplay();
    ~ContextOptionsGameplay() override;
};
