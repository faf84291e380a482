#pragma once

#include "core/UColor.h"
#include "core/UString.h"
#include "gfx/Colours.h"
#include "shell/ContextMenuScreen.h"
#include "shell/HighScoreEntry.h"
#include "shell/HighScoreRecord.h"

class MenuButton;

// The "Hall of Fame": the ten rows of the settings record's high-score table
// (name, wave, score), the row the latest finished game added pulsing in
// green, a button to the more-options screen and a back button. It reads the
// record in place every frame, so a reset made above it shows at once.
class ContextHighScores : public ContextMenuScreen {
public:
    ContextHighScores();
    ~ContextHighScores() override;

    // The children, the highlight colour, then the more-options button.
    void tickContents(double t, double dt) override;
    // The children, then the ten rows.
    void drawContents() override;

    // The texts a row shows: the name ("..." when empty), the wave ("WIN" for
    // a won game) and the score with the language's separators.
    static UString shownName(const HighScoreEntry& entry);
    static UString shownWave(const HighScoreEntry& entry);
    static UString shownScore(const HighScoreEntry& entry);

    UColor _highlightColour = kWhite;
    MenuButton* _moreOptionsButton = nullptr;

private:
    // Builds the row texts again when the table differs from the one they
    // were built from, so that drawing allocates nothing frame by frame.
    void refreshRowTexts();

    HighScoreEntry _shownEntries[HighScoreRecord::SCORE_COUNT] = {};
    bool bRowTextsBuilt = false;
    UString _names[HighScoreRecord::SCORE_COUNT];
    UString _waves[HighScoreRecord::SCORE_COUNT];
    UString _scores[HighScoreRecord::SCORE_COUNT];
};
