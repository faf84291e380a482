#pragma once

#include <cstdint>

#include "language/TextIds.h"
#include "shell/ContextMenuScreen.h"
#include "shell/HighScoreRecord.h"

// Player 2's six key bindings, written into the settings record at once.
class ContextOptionsControls2 : public ContextMenuScreen {
public:
    // The record's actions in the rows of both controls screens: up, down,
    // left, right, fire, missile; and the rows' captions.
    static constexpr int32_t ACTIONS_ON_SCREEN[] = {ACTION_UP,    ACTION_DOWN, ACTION_LEFT,
                                                    ACTION_RIGHT, ACTION_FIRE, ACTION_ALT_FIRE};
    static constexpr TextId ACTION_CAPTIONS[] = {TEXT_CONTROLSUP,   TEXT_CONTROLSDOWN,
                                                 TEXT_CONTROLSLEFT, TEXT_CONTROLSRIGHT,
                                                 TEXT_CONTROLSFIRE, TEXT_CONTROLSALTFIRE};
    // The rows of both controls screens: ROW_WIDTH wide, the first at
    // TOP_ROW_Y, each next one ROW_PITCH lower.
    static constexpr int ROW_WIDTH = 192;
    static constexpr float TOP_ROW_Y = 150.0f;
    static constexpr float ROW_PITCH = 50.0f;
    static float rowY(int row) { return TOP_ROW_Y - ROW_PITCH * float(row); }

    ContextOptionsControls2();
    ~ContextOptionsControls2() override;
};
