#pragma once

#include "shell/ContextMenuScreen.h"

class MenuButton;
class MenuCountryChoice;
class Renderable;
class WorldMap;

// The wizard's last page: the player's country and location on a world map.
// A click on the map or a chosen country moves the stored location and the
// pushpin; Finish, enabled once the location has left the default, sets the
// network-configured flag and ends the wizard.
class ContextNetCountry : public ContextMenuScreen {
public:
    ContextNetCountry();
    ~ContextNetCountry() override;

    // Finish follows the stored location, then the children tick, then the
    // crosshair, a click on the map, a chosen country and Finish.
    void tickContents(double t, double dt) override;

    WorldMap* _worldMap = nullptr;
    Renderable* _crosshair = nullptr;
    MenuCountryChoice* _countryChoice = nullptr;
    MenuButton* _finishButton = nullptr;
};
