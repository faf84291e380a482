#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "gfx/MemoryImageFile.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/MenuPlaces.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/ProgramScreenshots.h"
#include "support/SavedPlayer.h"
#include "support/WaitFor.h"

using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

// Places in view units from the bottom left corner of the 800 x 600 view:
// the solo screen's career panel (its strip, which opens it, and its first
// three buttons) and the pause menu's Resume button.
constexpr int kCareerX = 622;
constexpr int kCareerStripY = 464;
constexpr int kMedalsY = 400;
constexpr int kStatisticsY = 350;
constexpr int kUnlockablesY = 300;
constexpr int kResumeX = 400;
constexpr int kResumeY = 325;

// The solo screen's career panel, shut (its strip only) or open (its first
// three buttons, either side of their captions).
bool showsCareerStrip(const MemoryImageFile& picture) {
    return buttonsAt(picture, {{150, 164}, {300, 164}}) == 2;
}

bool showsCareerPanel(const MemoryImageFile& picture) {
    return buttonsAt(picture, {{120, 100}, {330, 100}, {120, 50}, {330, 50}, {120, 0}, {330, 0}}) ==
           6;
}

// A screen with its Back button at the bottom left and no career panel.
bool showsCareerScreen(const MemoryImageFile& picture) {
    return showsStars(picture) && !showsCareerStrip(picture) &&
           buttonsAt(picture, {{-340, -240}, {-260, -260}}) == 2;
}

// The pause menu's two buttons in the middle of the view, either side of
// their captions.
bool showsPauseMenu(const MemoryImageFile& picture) {
    return buttonsAt(picture, {{-110, 25}, {110, 25}, {-110, -25}, {110, -25}}) == 4;
}

constexpr double kNoColumn = -1000.0;

// The ship's hull is a light, nearly neutral grey.
bool isShipPixel(const Rgb& c) {
    return c.r > 170 && c.g > 170 && c.b > 180 && c.b - c.r < 40;
}

// The mean column of the hull's points in the band of the ship's spawn
// height (below the words it says); no value when it does not show.
double shipColumn(const MemoryImageFile& picture) {
    double sum = 0.0;
    int count = 0;
    for (int y = -190; y <= -126; y += 2) {
        for (int x = -390; x <= 390; x += 2) {
            if (isShipPixel(at(picture, x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    return count >= 10 ? sum / count : kNoColumn;
}

// A player who has chosen English and named a profile.
class SoloGameEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        chooseEnglish();
        savePlayer(home, "Ada");
    }

    Shot shootUntil(const std::function<bool(const Shot&)>& test, std::chrono::seconds limit) {
        return ProgramPictures::shootUntil(dataFolder, test, limit);
    }

    // The fire key skips the splash and the intro; it does nothing on the
    // main menu.
    void reachMainMenu(Program& program) {
        ASSERT_TRUE(windowOpens()) << program.output();
        const Shot menu = shootUntil(skipToMainMenu, 60s);
        ASSERT_TRUE(menu.picture) << "no main menu";
    }

    // Clicks a button until the screen it opens shows.
    Shot openWith(int viewX, int viewY, const std::function<bool(const MemoryImageFile&)>& shows) {
        return clickUntil(dataFolder, viewX, viewY,
                          [&](const Shot& shot) { return shows(*shot.picture); });
    }

    // From the main menu through the game chooser (a solo game is its first
    // choice) to the solo game screen.
    void reachSoloScreen() {
        ASSERT_TRUE(openWith(kStartGameX, kStartGameY,
                             [](const MemoryImageFile& p) { return !showsMenuButtons(p); })
                        .picture)
            << "no game chooser";
        ASSERT_TRUE(openWith(kNextX, kNextY, showsCareerStrip).picture) << "no solo game screen";
    }

    void quit(Program& program) {
        int status = -1;
        ASSERT_TRUE(tapUntil(
            "alt+F4", [&] { return (status = program.waitForExit(0s)) != -1; }, 30s))
            << program.output();
        EXPECT_EQ(0, status) << program.errors();
        EXPECT_NE(log().find("~Jex(): Done. Clean exit.\n"), std::string::npos);
    }
};

TEST_F(SoloGameEndToEndTest, TheCareerScreensOpenFromTheSoloGameScreen) {
    // A player with a few medals and a career behind her.
    withHome(home, [] {
        ProfileData profiles;
        ASSERT_EQ(1, profiles.count());
        Profile& ada = profiles.get(0);
        for (const int kind : {0, 2, 5, 10, 12}) ada.medals[kind].set(kind % 4 + 1);
        ada.career.score.set(1234567);
        ada.career.missionsFlown.set(12);
        ASSERT_TRUE(profiles.saveProfiles());
    });
    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(program));
    ASSERT_NO_FATAL_FAILURE(reachSoloScreen());
    ASSERT_TRUE(openWith(kCareerX, kCareerStripY, showsCareerPanel).picture)
        << "the career panel did not open";
    const struct {
        int y;
        const char* fileName;
    } screens[] = {{kMedalsY, "e2e-career-medals.png"},
                   {kStatisticsY, "e2e-career-statistics.png"},
                   {kUnlockablesY, "e2e-career-unlockables.png"}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.fileName);
        const Shot shot = openWith(kCareerX, screen.y, showsCareerScreen);
        ASSERT_TRUE(shot.picture) << "the screen did not open";
        EXPECT_TRUE(keep(shot, screen.fileName));
        tapKeys("Escape");
        ASSERT_TRUE(
            shootUntil([](const Shot& s) { return showsCareerPanel(*s.picture); }, 20s).picture)
            << "Escape did not lead back to the solo game screen";
    }
    quit(program);
}

TEST_F(SoloGameEndToEndTest, ASoloGameShowsTheHudFliesWithTheKeysPausesAndResumes) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(program));
    ASSERT_NO_FATAL_FAILURE(reachSoloScreen());
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsNext)))
        << "the solo game screen stayed";

    // The game's first moments; the HUD over the play field.
    const Shot game = shootUntil(skipStoryUntilHud, 90s);
    ASSERT_TRUE(game.picture) << "no HUD" << program.output();
    EXPECT_TRUE(keep(game, "e2e-solo-hud.png"));

    // The ship has risen to its spawn height; the left key moves it left,
    // the right key back.
    std::this_thread::sleep_for(2s);
    const Shot before = ProgramScreenshots::take(dataFolder, "F9", 10s);
    ASSERT_TRUE(before.picture);
    const double start = shipColumn(*before.picture);
    ASSERT_NE(kNoColumn, start) << "no ship";
    holdKeys("Left", 600ms);
    const Shot left = ProgramScreenshots::take(dataFolder, "F9", 10s);
    ASSERT_TRUE(left.picture);
    EXPECT_TRUE(keep(left, "e2e-solo-flown-left.png"));
    const double afterLeft = shipColumn(*left.picture);
    EXPECT_LT(afterLeft, start - 50.0);
    holdKeys("Right", 600ms);
    const Shot right = ProgramScreenshots::take(dataFolder, "F9", 10s);
    ASSERT_TRUE(right.picture);
    EXPECT_GT(shipColumn(*right.picture), afterLeft + 50.0);

    // Escape pauses the game under its menu; Resume takes the menu away.
    tapKeys("Escape");
    const Shot paused =
        shootUntil([](const Shot& shot) { return showsPauseMenu(*shot.picture); }, 20s);
    ASSERT_TRUE(paused.picture) << "no pause menu";
    EXPECT_TRUE(keep(paused, "e2e-solo-paused.png"));
    const Shot resumed = clickUntil(dataFolder, kResumeX, kResumeY, [](const Shot& shot) {
        return showsHud(*shot.picture) && !showsPauseMenu(*shot.picture);
    });
    ASSERT_TRUE(resumed.picture) << "the game did not resume";
    EXPECT_TRUE(keep(resumed, "e2e-solo-resumed.png"));
    quit(program);
}

}  // namespace
