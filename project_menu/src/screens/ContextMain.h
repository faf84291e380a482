#pragma once

#include "shell/ContextMenuScreen.h"

class MenuButton;

// The main menu, the screen at the bottom of the stack: the title logo, a
// greeting of the current player that leads to the player manager, the four menu buttons, a
// link to the maker's web site and a quit button. Closing it empties the
// stack, which ends the program; Escape asks first. Ctrl+Alt+X stops the
// program through the fatal-error report, for testing the crash report.
//
// The menu layer does not know how a game starts: the start button calls
// onStartGame, which the game's subclass overrides.
class ContextMain : public ContextMenuScreen {
public:
    ContextMain();
    ~ContextMain() override;

    // The children tick, then the crash key, then each activated button.
    void tickContents(double t, double dt) override;
    // Empty here.
    virtual void onStartGame() {}

    MenuButton* _startGameButton = nullptr;
    MenuButton* _highScoresButton = nullptr;
    MenuButton* _optionsButton = nullptr;
    MenuButton* _creditsButton = nullptr;
};
