#pragma once

#include <cstdint>

#include "shell/ContextMenuScreen.h"

class MenuButton;
class MenuRadioButton;

// The solo game screen: on the left, continue the current profile's saved
// mission or start a new one at a chosen difficulty; on the right, a "My
// career" panel that opens the career screens, the career upload and the
// world-wide career table. Next starts a solo game session.
class ContextSoloGame : public ContextMenuScreen {
public:
    enum MissionChoice { MISSION_CONTINUE = 0, MISSION_NEW = 1 };
    static constexpr int DIFFICULTIES = 3;

    ContextSoloGame();
    ~ContextSoloGame() override;

    void tickContents(double t, double dt) override;

    MenuButton* _nextButton = nullptr;
    MenuRadioButton* _continueButton = nullptr;
    MenuRadioButton* _difficultyButtons[DIFFICULTIES] = {};
    MenuButton* _medalsButton = nullptr;
    MenuButton* _statisticsButton = nullptr;
    MenuButton* _unlockablesButton = nullptr;
    MenuButton* _uploadCareerButton = nullptr;
    int32_t _missionChoice = MISSION_CONTINUE;

private:
    void addMissionColumn();
    void addCareerPanel();
    void enableDifficulties();
    void pollCareerButtons();
    void startGame();
};
