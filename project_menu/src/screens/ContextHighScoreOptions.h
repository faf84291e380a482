#pragma once

#include "shell/ContextMenuScreen.h"

class MenuButton;

// "More options" of the high-score table: a link to the world-wide tables
// (which ends the program and opens the page), the upload of the table (or
// the network wizard while the network is not configured) and the reset of
// the table, which asks first.
class ContextHighScoreOptions : public ContextMenuScreen {
public:
    ContextHighScoreOptions();
    ~ContextHighScoreOptions() override;

    // The children, then a confirmed reset, then the upload.
    void tickContents(double t, double dt) override;

    MenuButton* _resetButton = nullptr;
    MenuButton* _uploadButton = nullptr;
};
