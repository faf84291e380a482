/*
 * Pushes the score screens and the crash report onto the context manager, runs them for a moment,
 * then counts lit pixels in world rectangles where text should stand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "screens/ContextCrashReport.h"
#include "screens/ContextHighScoreOptions.h"
#include "screens/ContextHighScores.h"
#include "support/MenuScreenWindow.h"

namespace {

using ScoreScreensWindow = MenuScreenWindow;

TEST_F(ScoreScreensWindow, HallOfFamePulsesTheLatestGamesRow) {
    // The reset comes before the entry is filled in, so it cannot undo it; row 2 keeps what the
    // reset leaves there.
    global->_settings.resetScores();
    HighScoreEntry& third = global->_settings.scores[3];
    std::strcpy(third.name, "Ada");
    third.score = 1234567;
    third.wave = 121;
    // The same index as the entry above, so the highlighted row is Ada's.
    global->_profiles.setLatestRank(3);
    global->_contextManager->pushContext(new ContextHighScores());
    run(1.0);
    snap("high-scores.png");
    // Row 3 stands at y 60: green letters; row 2 above it white ones.
    int green = 0;
    int white = 0;
    for (float x = -250; x < 250; x += 1) {
        for (float y = 55; y < 70; y += 1) {
            const UColor c = at(x, y);
            // The red limit keeps white letters out: (100, 255, 100) counts, (255, 255, 255) does
            // not.
            green += c.g > 200 && c.r < 200 && c.b < 140 ? 1 : 0;
        }
        for (float y = 85; y < 100; y += 1) {
            const UColor c = at(x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 40);
    EXPECT_GT(white, 40);

    global->_contextManager->pushContext(new ContextHighScoreOptions());
    run(0.5, Vec3(0.0f, -50.0f, 0.0f));
    snap("high-score-options.png");
    // The three buttons' captions down the middle.
    for (float y : {100.0f, 50.0f, -50.0f})
        EXPECT_GT(brightPixels(-60, y + 10, 60, y - 10), 20) << y;
}

TEST_F(ScoreScreensWindow, CrashReportAsksForTheWizardFirst) {
    // Cleared before the screen is constructed, so the flag is already 0 whenever the screen reads
    // it.
    global->_settings.bNetworkConfigured = 0;
    global->_contextManager->pushContext(new ContextCrashReport());
    run(0.5);
    snap("crash-report.png");
    // Six lines of text around the middle: three above, a gap, two below.
    EXPECT_GT(brightPixels(-300, 60, 300, 0), 200);
    EXPECT_GT(brightPixels(-300, -12, 300, -40), 100);
}

}  // namespace
