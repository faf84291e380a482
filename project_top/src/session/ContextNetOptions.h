#pragma once

#include <cstdint>

#include "shell/ContextMenuScreen.h"

class MenuButton;

// The game settings screen for the two-player, LAN and internet games: the
// difficulty always; for a friends game over the internet the game keyword;
// for a matched internet game the search range and, under "Advanced
// Options", the choice to ignore ongoing games; for both internet games the
// network wizard. Next starts the session, unless an internet game is asked
// for while no matchmaking address is known: a message box says so then.
class ContextNetOptions : public ContextMenuScreen {
public:
    static constexpr int32_t KEYWORD_LENGTH = 15;

    ContextNetOptions(int32_t gametype, bool bFriendsGame);
    ~ContextNetOptions() override;

    void tickContents(double t, double dt) override;

    int32_t _gametype;
    bool _bFriendsGame;
    // The check box's target, as the settings record keeps its flags.
    uint8_t _bDoNotMatch = 0;
    MenuButton* _wizardButton = nullptr;
    MenuButton* _nextButton = nullptr;

private:
    void addInternetOptions();
    void onNext();
};
