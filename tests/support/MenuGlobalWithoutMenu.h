#pragma once

#include "screens/MenuGlobal.h"

// The application object of tests that show menu parts on their own: it
// makes no main menu.
class MenuGlobalWithoutMenu : public MenuGlobal {
public:
    void createMainMenu() override {}
};
