#pragma once

#include <cstdint>

#include "shell/ContextMenuScreen.h"

class MenuButton;

// The game-mode chooser behind the main menu's start button: a column of
// radio buttons, one per kind of game, each with a line of description.
// Next opens the screen that sets the chosen kind up (or, for a network kind
// while the network was never configured, the network wizard); playback,
// offered only while the debug lock is open, starts its session at once.
class ContextStartGame : public ContextMenuScreen {
public:
    // The rows, in screen order.
    enum Choice {
        CHOICE_SOLO,
        CHOICE_TWO_PLAYERS,
        CHOICE_LAN,
        CHOICE_FRIENDS,
        CHOICE_INTERNET,
        CHOICE_PLAYBACK,
        CHOICE_COUNT
    };

    ContextStartGame();
    ~ContextStartGame() override;

    void tickContents(double t, double dt) override;

    MenuButton* _nextButton = nullptr;
    MenuButton* _helpButton = nullptr;
    int32_t _choice = CHOICE_SOLO;

private:
    void startChosenGame();
};
