#pragma once

#include "screens/ContextMain.h"

// The game's main menu: its start button opens the game-mode chooser.
class MyContextMain : public ContextMain {
public:
    void onStartGame() override;
};
