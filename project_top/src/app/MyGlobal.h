#pragma once

#include "campaign/ShipPlayers.h"
#include "screens/MenuGlobal.h"

// The game's application object: it supplies the main menu, answers the
// campaign's questions through the players' ships for every game it runs,
// and, at shutdown, ends the game session that still runs before anything
// else goes.
class MyGlobal : public MenuGlobal {
public:
    MyGlobal();
    ~MyGlobal() override;

    void createMainMenu() override;

private:
    ShipPlayers _shipPlayers;
};
