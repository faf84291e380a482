#pragma once

#include "shell/Global.h"

// The game's application object: it supplies the main menu.
class MyGlobal : public Global {
public:
    void createMainMenu() override;
};
