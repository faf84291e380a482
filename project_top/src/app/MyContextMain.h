#pragma once

#include "menu/ContextMain.h"

// The game's main menu. The game-mode screen that its start button leads to
// does not exist yet, so the button is shown disabled.
class MyContextMain : public ContextMain {
public:
    MyContextMain();
};
