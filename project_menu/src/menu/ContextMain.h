#pragma once

#include "shell/ContextMenuScreen.h"

// The main menu: it stays on the screen stack for the whole run, and
// closing it empties the stack, which ends the program.
class ContextMain : public ContextMenuScreen {
public:
    ContextMain();
};
