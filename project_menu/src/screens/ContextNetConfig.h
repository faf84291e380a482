#pragma once

#include <cstdint>

#include "shell/ContextMenuScreen.h"

class MenuButton;
class MenuSlider;
class MenuTextChoice;

// The wizard's third page: the kind of internet connection, the maximum
// players for network games (at most what the connection allows) and the
// player's country, all written into the settings record as they change.
class ContextNetConfig : public ContextMenuScreen {
public:
    // The most players each connection type allows.
    static constexpr int32_t MAXPLAYERS_BY_CONNECTION[8] = {2, 2, 3, 4, 4, 4, 4, 4};

    // Sets the maximum players to the connection's bound at once.
    ContextNetConfig();
    ~ContextNetConfig() override;

    // The children tick; operating the connection choice resets the maximum
    // players to its bound, and Next leads to the location page.
    void tickContents(double t, double dt) override;
    // The maximum players and the slider's top become the bound of the
    // stored connection type.
    void setMaxPlayersForConnection();

    MenuButton* _nextButton = nullptr;
    MenuTextChoice* _connectionChoice = nullptr;
    MenuSlider* _maxPlayersSlider = nullptr;
};
