#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "gfx/MemoryImageFile.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/LoopbackResponder.h"
#include "support/PngFile.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramScreenshots.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Places in view units from the bottom left corner of the 800 x 600 view:
// the main menu's start button, the chooser's LAN row, and Next at the
// bottom right of the chooser and of the game settings screen.
constexpr int kStartGameX = 400;
constexpr int kStartGameY = 250;
constexpr int kLanRowX = 200;
constexpr int kLanRowY = 300;
constexpr int kNextX = 700;
constexpr int kNextY = 50;

// A player who has chosen English, named a profile and configured the
// network; LAN searches stay on the loopback network.
class LanSessionEndToEndTest : public ProgramFixture {
protected:
    void prepare(const std::string& name, int discoveryPort) {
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

    // The loading screen is black; the menus are up once a new picture's
    // corner is not.
    bool menusShown() const {
        const ProgramScreenshots::Shot shot = ProgramScreenshots::take(dataFolder, "F9", 5s);
        return shot.picture && (shot.picture->pImageData[0] & 0xFFFFFF) != 0;
    }

    static void skipStartupScreens() {
        for (int screen = 0; screen < 3; ++screen) tapKeys("space");
    }

    // From the start to the LAN session: the start button, the LAN row, Next
    // on the chooser and Next on the game settings.
    void startLanGame(Program& program) {
        ASSERT_TRUE(waitFor([&] { return menusShown(); }, 90s)) << program.output();
        skipStartupScreens();
        // The intro's last moments fade into the main menu.
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(clickAt(kStartGameX, kStartGameY));
        ASSERT_TRUE(clickAt(kLanRowX, kLanRowY));
        ASSERT_TRUE(clickAt(kNextX, kNextY));
        ASSERT_TRUE(clickAt(kNextX, kNextY));
    }
};

// Nobody answers the search: the program hosts on the discovery port after
// five seconds and waits there for a remote player, and still quits cleanly.
TEST_F(LanSessionEndToEndTest, ALanSearchThatNobodyAnswersHostsTheGame) {
    const int port = LoopbackResponder::unusedPort();
    prepare("Ann", port);
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(waitFor(windowIsOpen, 30s)) << program.output();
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

}  // namespace
