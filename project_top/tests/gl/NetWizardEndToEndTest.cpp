#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "gfx/MemoryImageFile.h"
#include "net/NetAddress.h"
#include "shell/HighScoreFile.h"
#include "shell/MatchServerAddress.h"
#include "support/DesktopInput.h"
#include "support/MenuPlaces.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/ProgramScreenshots.h"
#include "support/SavedPlayer.h"
#include "support/WaitFor.h"
#include "support/WebServerProcess.h"

namespace fs = std::filesystem;
using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

// Places in view units from the bottom left corner of the 800 x 600 view.
constexpr int kOptionsButtonX = 400;
constexpr int kOptionsButtonY = 150;
constexpr int kWizardButtonX = 400;
constexpr int kWizardButtonY = 200;
constexpr int kQuitX = 100;
constexpr int kQuitY = 50;

struct Settings {
    int configured = -1;
    std::string server;
};

Settings readSettings(const fs::path& home) {
    Settings found;
    withHome(home, [&] {
        HighScoreFile settings;
        found.configured = settings.bNetworkConfigured;
        found.server = MatchServerAddress::read(settings).toString().str();
    });
    return found;
}

// The network wizard run through by the real program against the project's
// web server, with the pointer and the keyboard.
class NetWizardEndToEndTest : public ProgramFixture {
protected:
    // English, a named player, and the web server and the LAN discovery
    // address on this machine.
    void prepare(const std::string& webServer) {
        chooseEnglishAndLocalServers(webServer);
        savePlayer(home, "Ada");
    }

    Shot shootUntil(const std::function<bool(const Shot&)>& test, std::chrono::seconds limit) {
        return ProgramPictures::shootUntil(dataFolder, test, limit);
    }

    // A picture of the current screen, kept in the build folder.
    Shot keepScreen(const char* fileName) {
        Shot shot = ProgramScreenshots::take(dataFolder, "F9", 10s);
        if (shot.picture) {
            EXPECT_TRUE(keep(shot, fileName));
        }
        return shot;
    }

    // The fire key skips the splash and the intro; it does nothing on the
    // main menu.
    bool reachMainMenu() { return shootUntil(skipToMainMenu, 40s).picture != nullptr; }
};

TEST_F(NetWizardEndToEndTest, WizardRunsToFinishAndItsSettingsSurviveARestart) {
    WebServerProcess server;
    ASSERT_TRUE(server.isListening());
    prepare(server.host());
    {
        Program program(ZRK_RUN_DIR, home);
        ASSERT_TRUE(windowOpens()) << program.output();
        ASSERT_TRUE(reachMainMenu()) << "no main menu";
        ASSERT_TRUE(clickWhenReady(kOptionsButtonX, kOptionsButtonY));
        keepScreen("e2e-options.png");
        ASSERT_TRUE(clickWhenReady(kWizardButtonX, kWizardButtonY));
        keepScreen("e2e-wizard.png");
        // The test runs in full screen: the pointer is followed there only.
        ASSERT_TRUE(clickWhenReady(kDesktopBoxX, kDesktopBoxY));
        const auto tested = [&] { return server.log().find("nettest.php") != std::string::npos; };
        // A press in the frames while the page comes in can go unseen.
        for (int click = 0; click < 3 && !tested(); ++click) {
            ASSERT_TRUE(clickWhenReady(kNextX, kNextY));
            waitFor(tested, 3s);
        }
        ASSERT_TRUE(tested()) << "the test did not reach the web server";
        std::this_thread::sleep_for(1s);
        keepScreen("e2e-wizard-tested.png");
        ASSERT_TRUE(clickWhenReady(kNextX, kNextY));
        // Three seconds of measuring, then Next.
        std::this_thread::sleep_for(5s);
        keepScreen("e2e-speed-test.png");
        ASSERT_TRUE(clickWhenReady(kNextX, kNextY));
        keepScreen("e2e-config.png");
        ASSERT_TRUE(clickWhenReady(kNextX, kNextY));
        const Shot map =
            shootUntil([](const Shot& shot) { return showsWorldMap(*shot.picture); }, 20s);
        ASSERT_TRUE(map.picture) << "no world map";
        ASSERT_TRUE(clickWhenReady(kMapX, kMapY));
        keepScreen("e2e-world-map.png");
        // Finish leads back to the options menu; Escape to the main menu.
        const Shot options = clickUntil(dataFolder, kNextX, kNextY, [](const Shot& shot) {
            return !showsWorldMap(*shot.picture);
        });
        ASSERT_TRUE(options.picture) << "Finish did not leave the world map";
        keep(options, "e2e-after-finish.png");
        tapKeys("Escape");
        ASSERT_TRUE(
            shootUntil([](const Shot& shot) { return showsMenuButtons(*shot.picture); }, 20s)
                .picture)
            << "Escape did not lead back to the main menu";
        ASSERT_TRUE(clickWhenReady(kQuitX, kQuitY));
        ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    }
    EXPECT_NE(server.log().find("POST /zrk/nettest.php -> 200"), std::string::npos);
    const Settings first = readSettings(home);
    EXPECT_EQ(first.configured, 1);
    EXPECT_EQ(first.server, WebServerProcess::MATCHMAKER);

    // The next start loads the record and the exit saves it again.
    {
        Program program(ZRK_RUN_DIR, home);
        ASSERT_TRUE(windowOpens()) << program.output();
        ASSERT_TRUE(reachMainMenu()) << "no main menu after the restart";
        program.requestQuit();
        ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    }
    const Settings second = readSettings(home);
    EXPECT_EQ(second.configured, 1);
    EXPECT_EQ(second.server, WebServerProcess::MATCHMAKER);
    EXPECT_NE(configuration().find("webServer=" + server.host()), std::string::npos);
}

}  // namespace
