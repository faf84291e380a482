#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "gfx/MemoryImageFile.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/PngFile.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/ProgramScreenshots.h"
#include "support/SavedPlayer.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;
using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace std::chrono_literals;

// Places on the screens, in view units from the bottom left corner of the
// 800 x 600 view: the middle flag of the language picker, the main menu's
// credits and quit buttons.
constexpr int kGermanFlagX = 400;
constexpr int kGermanFlagY = 300;
constexpr int kCreditsButtonX = 400;
constexpr int kCreditsButtonY = 100;
constexpr int kQuitButtonX = 100;
constexpr int kQuitButtonY = 50;
constexpr double kSplashSeconds = 3.5;
constexpr double kIntroSeconds = 90.0;
const char kSplashEndLine[] = "onDeactivate(): Splash ends after ";

// The splash: black all round, the maker's logo lit in the middle.
bool showsSplash(const MemoryImageFile& picture) {
    const int black = countPoints(
        picture, {{-390, 290}, {390, 290}, {-390, -290}, {390, -290}, {-300, 0}, {300, 0}},
        [](const Rgb& c) { return c.r + c.g + c.b < 24; });
    int lit = 0;
    for (int y = -80; y <= 80; y += 2) {
        for (int x = -120; x <= 120; x += 2) {
            const Rgb c = at(picture, x, y);
            lit += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    }
    return black == 6 && lit > 20 && !showsStars(picture);
}

// The name entry's light blue panel across the middle of the view.
bool showsNamePanel(const MemoryImageFile& picture) {
    return countPoints(picture,
                       {{-250, 100}, {-250, -100}, {250, 100}, {250, -100}, {-280, 0}, {280, 0}},
                       [](const Rgb& c) { return c.b > 110 && c.b - c.r > 50 && c.g > 70; }) >= 4;
}

bool showsMainMenu(const MemoryImageFile& picture) {
    return showsMenuButtons(picture) && !showsNamePanel(picture);
}

// The top row of the highest line of text in the view's middle column, in
// picture rows; the picture's height when there is none. A line of text
// lights many pixels in each of several rows in a row, where the stars light
// only thin arms.
int topTextRow(const MemoryImageFile& picture) {
    constexpr int kLitPerRow = 20;
    constexpr int kRowsInLine = 6;
    int run = 0;
    for (int row = 0; row < picture.height; ++row) {
        int lit = 0;
        for (int column = picture.width * 3 / 10; column < picture.width * 7 / 10; ++column) {
            const uint32_t word =
                picture.pImageData[size_t(row) * size_t(picture.width) + size_t(column)];
            const int brightness =
                int(word & 0xFF) + int((word >> 8) & 0xFF) + int((word >> 16) & 0xFF);
            lit += brightness > 360 ? 1 : 0;
        }
        run = lit >= kLitPerRow ? run + 1 : 0;
        if (run == kRowsInLine) return row - kRowsInLine + 1;
    }
    return picture.height;
}

class StartupEndToEndTest : public ProgramFixture {
protected:
    // Takes pictures until one satisfies the test; an empty shot when none
    // did in time.
    Shot shootUntil(const std::function<bool(const Shot&)>& test, std::chrono::seconds limit,
                    const std::string& keys = "F9") {
        return ProgramPictures::shootUntil(dataFolder, test, limit, keys);
    }

    static void keep(const Shot& shot, const char* fileName) {
        ASSERT_TRUE(shot.picture);
        EXPECT_TRUE(ProgramPictures::keep(shot, fileName));
    }

    // Clicks the quit button and expects a clean end.
    void quitWithTheButton(Program& program) {
        ASSERT_TRUE(clickUntilSeen(kQuitButtonX, kQuitButtonY, [&] {
            return program.waitForExit(0s) != -1;
        })) << "Quit did not end the program";
        ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
        EXPECT_NE(log().find("~Jex(): Done. Clean exit.\n"), std::string::npos);
        EXPECT_EQ(program.errors(), "");
    }
};

// The settings record's byte that the main menu's greeting writes each frame:
// 1 while the current profile has no name, 0 once it has one.
int noProfileByte(const fs::path& home) {
    int value = -1;
    withHome(home, [&] {
        HighScoreFile settings;
        const HighScoreRecord& record = settings;
        value = reinterpret_cast<const uint8_t*>(&record)[offsetof(HighScoreRecord, bNoProfile)];
    });
    return value;
}

TEST_F(StartupEndToEndTest, FirstStartPicksGermanShowsTheStartScreensAndAsksForAName) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();

    // A multi-language edition with no language stored asks first, on a
    // dark blue screen.
    const Shot picker = shootUntil(
        [](const Shot& shot) {
            const Rgb c = at(*shot.picture, -390, 290);
            return c.r < 10 && c.g > 8 && c.g < 24 && c.b > 38 && c.b < 58;
        },
        60s);
    ASSERT_TRUE(picker.picture) << program.output();
    keep(picker, "startup-language-picker.png");

    // The auto-configuration screen takes one frame, then the splash shows;
    // the fire key ends it before its time. The splash takes the key from
    // its first frame, while its logo still fades in, unlit: the pictures
    // are taken with F9 alone until one shows the logo lit, and the key goes
    // down with the next picture's key, held until that picture is there,
    // so that a frame of the splash sees it. The language picker and the
    // auto-configuration screen take no key.
    const Shot splash = clickUntil(
        dataFolder, kGermanFlagX, kGermanFlagY,
        [&](const Shot& shot) {
            return shot.engineTime > picker.engineTime && showsSplash(*shot.picture);
        },
        30s);
    ASSERT_TRUE(splash.picture) << "no splash";
    keep(splash, "startup-splash.png");
    ASSERT_TRUE(ProgramScreenshots::take(dataFolder, "F9 space", 10s).picture)
        << "no picture after the splash";
    const Shot intro = shootUntil(
        [](const Shot& shot) {
            return showsStars(*shot.picture) && !showsMenuButtons(*shot.picture);
        },
        20s);
    ASSERT_TRUE(intro.picture) << "no intro";
    keep(intro, "startup-intro.png");

    // Escape ends the intro; the main menu at once sends a first player to
    // the name entry, where Escape does nothing.
    tapKeys("Escape");
    const Shot nameEntry =
        shootUntil([](const Shot& shot) { return showsNamePanel(*shot.picture); }, 20s);
    ASSERT_TRUE(nameEntry.picture) << "no name entry";
    keep(nameEntry, "startup-name-entry.png");
    EXPECT_LT(nameEntry.engineTime - intro.engineTime, kIntroSeconds / 3)
        << "the intro was not skipped";
    // Typed fast, with presses shorter than a frame and Shift with capitals:
    // every key counts.
    typeText("Ann Tester");
    tapKeys("Return");

    const Shot menu =
        shootUntil([](const Shot& shot) { return showsMainMenu(*shot.picture); }, 20s);
    ASSERT_TRUE(menu.picture) << "no main menu";
    keep(menu, "startup-main-menu.png");
    quitWithTheButton(program);

    // The log reaches its file as a whole at the end. The splash's age as it
    // closed is on its own clock, which is what its 3.5 s are counted on.
    const std::string text = log();
    const size_t splashEnd = text.find(kSplashEndLine);
    ASSERT_NE(splashEnd, std::string::npos) << text;
    EXPECT_LT(std::atof(text.c_str() + splashEnd + sizeof kSplashEndLine - 1), kSplashSeconds)
        << "the splash was not skipped";
    EXPECT_NE(log().find("Changing profile to 'Ann Tester'..."), std::string::npos)
        << "the typed name did not become the current profile";

    const std::string config = configuration();
    const std::string autoConfigure = iniSection(config, "ContextAutoConfigure");
    EXPECT_NE(autoConfigure.find("bAutoConfigure=Yes\n"), std::string::npos) << config;
    EXPECT_NE(autoConfigure.find("bPauseAutoConfigure=No\n"), std::string::npos) << config;
    EXPECT_NE(iniSection(config, "Jex").find("defaultLanguage=2\n"), std::string::npos) << config;
    withHome(home, [] {
        ProfileData profiles;
        ASSERT_EQ(profiles.count(), 1);
        EXPECT_STREQ(profiles.get(0).name, "Ann Tester");
    });
    // The greeting found the named player in the main menu's last frames.
    EXPECT_EQ(noProfileByte(home), 0);
}

TEST_F(StartupEndToEndTest, CreditsOpenFromTheMainMenuScrollAndGoBackOnEscape) {
    chooseEnglish();
    savePlayer(home, "Ada");
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();

    // The fire key skips the splash and the intro; it does nothing on the
    // main menu.
    const Shot menu = shootUntil(
        [](const Shot& shot) {
            if (showsMainMenu(*shot.picture)) return true;
            tapKeys("space");
            return false;
        },
        30s);
    ASSERT_TRUE(menu.picture) << "no main menu";

    // The credits' lines climb over the stars.
    const auto showsText = [](const Shot& shot) {
        return showsStars(*shot.picture) && !showsMenuButtons(*shot.picture) &&
               topTextRow(*shot.picture) < shot.picture->height;
    };
    const Shot first = clickUntil(dataFolder, kCreditsButtonX, kCreditsButtonY, showsText);
    ASSERT_TRUE(first.picture) << "no lines";
    const int firstTop = topTextRow(*first.picture);
    const Shot later = shootUntil(
        [&](const Shot& shot) {
            return showsText(shot) && topTextRow(*shot.picture) < firstTop - 10;
        },
        20s);
    ASSERT_TRUE(later.picture) << "the lines did not climb from row " << firstTop;
    keep(later, "startup-credits.png");

    tapKeys("Escape");
    const Shot back =
        shootUntil([](const Shot& shot) { return showsMainMenu(*shot.picture); }, 20s);
    ASSERT_TRUE(back.picture) << "Escape did not lead back to the main menu";
    quitWithTheButton(program);
}

}  // namespace
