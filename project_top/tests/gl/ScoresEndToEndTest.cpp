#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/HighScoreFile.h"
#include "support/DesktopInput.h"
#include "support/MenuPlaces.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/SavedPlayer.h"
#include "support/WaitFor.h"
#include "support/WebServerProcess.h"

namespace fs = std::filesystem;
using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

// Places in view units from the bottom left corner of the 800 x 600 view:
// the main menu's high-score button, and the right and left ends of the
// bottom row (Next or Finish, More options; Cancel, OK).
constexpr int kHighScoresX = 400;
constexpr int kHighScoresY = 200;
constexpr int kMoreOptionsX = 652;
constexpr int kBottomRowY = 50;

// A bottom row with buttons at both ends and none in the middle column: an
// upload screen or the hall of fame, not the main menu.
bool showsBottomButtonsOnly(const Shot& shot) {
    const MemoryImageFile& picture = *shot.picture;
    return showsStars(picture) && buttonsAt(picture, {{-340, -240}, {-260, -260}}) == 2 &&
           buttonsAt(picture, {{300, -240}, {340, -260}}) == 2 &&
           buttonsAt(picture, {{-100, -195}, {100, -195}, {-100, -145}, {100, -145}}) == 0;
}

// The options' three buttons down the middle column, tested above their
// captions.
bool showsMoreOptions(const Shot& shot) {
    return buttonsAt(*shot.picture,
                     {{-110, 113}, {110, 113}, {-110, 63}, {110, 63}, {-110, -37}, {110, -37}}) ==
           6;
}

// A user who has chosen English, named a player, configured the network and
// points the program at the test's web server.
class ScoresEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(server.isListening());
        chooseEnglishAndLocalServers(server.host());
        savePlayer(home, "Ada");
        withHome(home, [] {
            HighScoreFile settings;
            settings.bNetworkConfigured = 1;
            settings.addHighScore("Ada", 1234567, 121, 1, true);
            ASSERT_TRUE(settings.save());
        });
    }

    // Starts the program and stops it with the main menu's crash key.
    void crash() {
        Program program(ZRK_RUN_DIR, home);
        ASSERT_TRUE(windowOpens()) << program.output();
        int status = -1;
        const auto end = std::chrono::steady_clock::now() + 90s;
        while (status == -1 && std::chrono::steady_clock::now() < end) {
            for (int screen = 0; screen < 3; ++screen) tapKeys("space");
            tapKeys("ctrl+alt+x");
            status = program.waitForExit(1s);
        }
        ASSERT_EQ(status, 255) << program.output();
    }

    WebServerProcess server;
};

TEST_F(ScoresEndToEndTest, AfterACrashTheNextStartReportsItOnce) {
    ASSERT_NO_FATAL_FAILURE(crash());
    const std::string crashLog = readFile(dataFolder / "crash.ZRKXmasdemo.log");
    const std::string crashPicture = readFile(dataFolder / "crash.ZRKXmasdemo.jpg");
    ASSERT_NE(crashLog.find("Crash requested."), std::string::npos);
    ASSERT_FALSE(crashPicture.empty());

    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    // The report comes before the splash, and the fire key does not skip it.
    const Shot report = shootUntil(dataFolder, showsBottomButtonsOnly, 60s);
    ASSERT_TRUE(report.picture) << "no crash report";
    EXPECT_TRUE(keep(report, "e2e-crash-report.png"));
    ASSERT_TRUE(clickUntilSeen(
        kNextX, kBottomRowY, [&] { return !server.uploads("crashreport").empty(); }, 30s))
        << server.log();
    const Shot done = shootUntil(dataFolder, showsBottomButtonsOnly, 20s);
    EXPECT_TRUE(keep(done, "e2e-crash-report-sent.png"));
    // Finish closes the report and deletes the crash files; the start-up goes on.
    EXPECT_TRUE(clickUntilSeen(kNextX, kBottomRowY,
                               [&] { return !fs::exists(dataFolder / "crash.ZRKXmasdemo.log"); }));
    program.requestQuit();
    ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();

    const std::string upload = server.uploads("crashreport")[0];
    EXPECT_EQ(WebServerProcess::readPart(upload, "01-gameName"), "ZRKXmasdemo");
    EXPECT_EQ(WebServerProcess::readPart(upload, "02-gameVersion"), "3.60");
    EXPECT_EQ(WebServerProcess::readPart(upload, "03-crashLog"), crashLog);
    EXPECT_EQ(WebServerProcess::readPart(upload, "04-crashScreenshot"), crashPicture);
    EXPECT_EQ(WebServerProcess::readPart(upload, "parts.txt"),
              "01-gameName\tgameName\t\n02-gameVersion\tgameVersion\t\n"
              "03-crashLog\tcrashLog\tcrash.ZRKXmasdemo.log\n"
              "04-crashScreenshot\tcrashScreenshot\tcrash.ZRKXmasdemo.jpg\n");
    EXPECT_FALSE(fs::exists(dataFolder / "crash.ZRKXmasdemo.jpg"));
    EXPECT_NE(log().find("> Done."), std::string::npos) << log();
    EXPECT_EQ(server.uploads("crashreport").size(), 1u);
}

TEST_F(ScoresEndToEndTest, HighScoresOpenFromTheMainMenu) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    const Shot menu = shootUntil(dataFolder, skipToMainMenu, 60s);
    ASSERT_TRUE(menu.picture) << "no main menu";

    const Shot scores = clickUntil(dataFolder, kHighScoresX, kHighScoresY, showsBottomButtonsOnly);
    ASSERT_TRUE(scores.picture) << "no hall of fame";
    EXPECT_TRUE(keep(scores, "e2e-high-scores.png"));
    const Shot options = clickUntil(dataFolder, kMoreOptionsX, kBottomRowY, showsMoreOptions);
    ASSERT_TRUE(options.picture) << "no options";
    EXPECT_TRUE(keep(options, "e2e-high-score-options.png"));

    tapKeys("Escape");
    tapKeys("Escape");
    const Shot back = shootUntil(
        dataFolder, [](const Shot& shot) { return showsMenuButtons(*shot.picture); }, 20s);
    EXPECT_TRUE(back.picture) << "Escape did not lead back to the main menu";
    program.requestQuit();
    EXPECT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
}

}  // namespace
