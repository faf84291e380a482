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
#include "support/MenuWalk.h"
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
        const Shot options =
            clickUntil(dataFolder, kOptionsButtonX, kOptionsButtonY, showsOptionsMenu);
        ASSERT_TRUE(options.picture) << "no options menu";
        keep(options, "e2e-options.png");
        const Shot wizard =
            clickUntil(dataFolder, kWizardButtonX, kWizardButtonY, MenuWalk::showsFirstPage);
        ASSERT_TRUE(wizard.picture) << "no network wizard";
        keep(wizard, "e2e-wizard.png");
        ASSERT_NO_FATAL_FAILURE(MenuWalk::wizardToPinnedMap(
            dataFolder, [&] { return server.log().find("nettest.php") != std::string::npos; },
            true));
        // Finish leads back to the options menu; Escape to the main menu.
        const Shot finished = clickUntil(dataFolder, kNextX, kNextY, showsOptionsMenu);
        ASSERT_TRUE(finished.picture) << "Finish did not lead back to the options menu";
        keep(finished, "e2e-after-finish.png");
        tapKeys("Escape");
        ASSERT_TRUE(
            shootUntil([](const Shot& shot) { return showsMenuButtons(*shot.picture); }, 20s)
                .picture)
            << "Escape did not lead back to the main menu";
        ASSERT_TRUE(clickUntilSeen(kQuitX, kQuitY, [&] { return program.waitForExit(0s) != -1; }))
            << "Quit did not end the program";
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
