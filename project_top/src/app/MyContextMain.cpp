#include "app/MyContextMain.h"

#include "menu/MenuButton.h"

MyContextMain::MyContextMain() {
    _startGameButton->bDisabled = true;
}
