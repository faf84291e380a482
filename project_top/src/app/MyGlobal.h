#pragma once

#include "shell/Global.h"

// The game's application object: it supplies the main menu and, at
// shutdown, ends the game session that still runs before anything else goes.
class MyGlobal : public Global {
public:
    ~MyGlobal() override;

    void createMainMenu() override;
};
