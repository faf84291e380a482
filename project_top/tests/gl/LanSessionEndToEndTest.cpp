#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "gfx/MemoryImageFile.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/LoopbackResponder.h"
#include "support/MenuPlaces.h"
#include "support/MenuWalk.h"
#include "support/PngFile.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramScreenshots.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

// A player who has chosen English, named a profile and configured the
// network; LAN searches stay on the loopback network.
class LanSessionEndToEndTest : public ProgramFixture {
protected:
    void prepare(const std::string& name, int discoveryPort) {
        prepareHome(home, name, discoveryPort);
    }

    static void prepareHome(const fs::path& home, const std::string& name, int discoveryPort) {
        const fs::path dataFolder = dataFolderOf(home);
        fs::create_directories(dataFolder);
        std::ofstream(dataFolder / "ZRKXmasdemo.cfg")
            << "[Jex]\ndefaultLanguage=0\n[JexNetwork]\nlanDiscoveryAddress=127.255.255.255:"
            << discoveryPort << "\n";
        withHome(home, [&] {
            ProfileData profiles;
            profiles.add(name.c_str());
            ASSERT_TRUE(profiles.saveProfiles());
            HighScoreFile settings;
            HighScoreRecord& record = settings;
            record.bNetworkConfigured = 1;
            ASSERT_TRUE(settings.save());
        });
    }

    static fs::path dataFolderOf(const fs::path& home) {
        return home / ".VTdata/Vantorel/ZRKXmasdemo/3.60";
    }

    // From the start to the LAN session: the start button, the LAN row, Next
    // on the chooser and Next on the game settings.
    void startLanGame(Program& program) { startLanGameIn(program, dataFolder); }

    // The fire key skips the splash and the intro; it does nothing on the
    // main menu.
    static void startLanGameIn(Program& program, const fs::path& dataFolder) {
        ASSERT_TRUE(
            ProgramPictures::shootUntil(dataFolder, ProgramPictures::skipToMainMenu, 90s).picture)
            << "no main menu" << program.output();
        ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseGame(dataFolder, kLanRowY));
    }

    // Alt+F4 until the program ends; its exit status, or -1.
    static int quit(Program& program) {
        int status = -1;
        EXPECT_TRUE(tapUntil(
            "alt+F4", [&] { return (status = program.waitForExit(0s)) != -1; }, 30s));
        return status;
    }
};

// Nobody answers the search: the program hosts on the discovery port after
// five seconds and waits there for a remote player, and still quits cleanly.
TEST_F(LanSessionEndToEndTest, ALanSearchThatNobodyAnswersHostsTheGame) {
    const int port = LoopbackResponder::unusedPort();
    prepare("Ann", port);
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_NO_FATAL_FAILURE(startLanGame(program));
    std::this_thread::sleep_for(8s);
    const ProgramScreenshots::Shot shot = ProgramScreenshots::take(dataFolder, "F9", 20s);
    ASSERT_TRUE(shot.picture) << program.waitForExit(1s) << program.output() << program.errors()
                              << log();
    EXPECT_TRUE(PngFile::save(
        *shot.picture, (fs::path(ZRK_RUN_DIR).parent_path() / "lan-host-waiting.png").string()));
    int status = -1;
    ASSERT_TRUE(tapUntil(
        "alt+F4", [&] { return (status = program.waitForExit(0s)) != -1; }, 30s))
        << program.output();
    EXPECT_EQ(0, status) << program.errors();
    const std::string text = log();
    for (const char* line : {"Starting net manager for gametype 2, bFriendsGame=0, bDoNotMatch=0",
                             "> Creating local client...", "> No replies. Creating server...",
                             "> Waiting for remote client...", "~Jex(): Done. Clean exit."}) {
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
    EXPECT_NE(std::string::npos, text.find("Binding to address: 0.0.0.0:" + std::to_string(port)));
}

// Two programs on one machine, each with its own home and its own screen:
// the first finds nobody and hosts, the second finds it and joins, both play
// the same game, and each quits cleanly. The logs are read once the programs
// have ended, as they write them through a buffer.
TEST_F(LanSessionEndToEndTest, ASecondProgramFindsTheHostAndJoinsIt) {
    const int port = LoopbackResponder::unusedPort();
    prepare("Ann", port);
    const fs::path bobHome = home / "bob";
    prepareHome(bobHome, "Bob", port);
    VirtualDisplay bobDisplay;
    ASSERT_FALSE(bobDisplay.name().empty());

    Program ann(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << ann.output();
    ASSERT_NO_FATAL_FAILURE(startLanGame(ann));
    // The search times out after five seconds and Ann hosts.
    std::this_thread::sleep_for(8s);

    std::unique_ptr<Program> bob;
    onDisplay(bobDisplay.name(), [&] {
        bob = std::make_unique<Program>(ZRK_RUN_DIR, bobHome);
        ASSERT_TRUE(windowOpens()) << bob->output();
        ASSERT_NO_FATAL_FAILURE(startLanGameIn(*bob, dataFolderOf(bobHome)));
    });
    ASSERT_TRUE(bob);
    // Bob's search finds Ann's game, then Ann's own client joins it.
    std::this_thread::sleep_for(12s);
    const ProgramScreenshots::Shot shot = ProgramScreenshots::take(dataFolder, "F9", 20s);
    ASSERT_TRUE(shot.picture) << ann.output() << ann.errors();
    EXPECT_TRUE(PngFile::save(
        *shot.picture, (fs::path(ZRK_RUN_DIR).parent_path() / "lan-host-playing.png").string()));

    int bobStatus = -1;
    onDisplay(bobDisplay.name(), [&] { bobStatus = quit(*bob); });
    EXPECT_EQ(0, bobStatus) << bob->errors();
    EXPECT_EQ(0, quit(ann)) << ann.errors();

    const std::string annText = log();
    const std::string bobText = readFile(dataFolderOf(bobHome) / "ZRKXmasdemo.log");
    for (const char* line :
         {"> No replies. Creating server...", "> Waiting for remote client..."}) {
        EXPECT_NE(std::string::npos, annText.find(line)) << line;
        EXPECT_EQ(std::string::npos, bobText.find(line)) << line;
    }
    for (const std::string& text : {annText, bobText}) {
        for (const char* line : {"> Play!", "Player 'Ann' joined.", "Player 'Bob' joined.",
                                 "~Jex(): Done. Clean exit."}) {
            EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
        }
    }
}

}  // namespace
