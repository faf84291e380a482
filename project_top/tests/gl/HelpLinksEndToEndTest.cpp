#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/DesktopInput.h"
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

// Places in view units from the bottom left corner of the 800 x 600 view:
// the main menu's Options, the options menu's Help and the help screen's
// Documentation.
constexpr int kOptionsX = 400;
constexpr int kOptionsY = 150;
constexpr int kHelpX = 400;
constexpr int kHelpY = 50;
constexpr int kDocumentationX = 400;
constexpr int kDocumentationY = 350;

// The message box's light blue panel round the middle of the view.
bool showsMessageBox(const MemoryImageFile& picture) {
    return countPoints(picture, {{-150, 40}, {150, 40}, {-150, -40}, {150, -40}},
                       [](const Rgb& c) { return c.b > 110 && c.b - c.r > 50 && c.g > 70; }) == 4;
}

// The program started with stand-ins for the browser and the desktop's
// opener first on its PATH: "firefox" and "xdg-open" write the arguments
// they were given into "<name>.args" beside them and end with the status
// the test chose.
class HelpLinksEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        bin = home / "bin";
        fs::create_directories(bin);
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        chooseEnglishAndLocalServers("127.0.0.1:9");
        savePlayer(home, "Ada");
    }

    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        ProgramFixture::TearDown();
    }

    void standIn(const char* name, int status) const {
        const fs::path file = bin / name;
        std::ofstream(file)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
            << "exit " << status << "\n";
        chmod(file.c_str(), 0755);
    }

    std::string argsOf(const char* name) const {
        return readFile(bin / (std::string(name) + ".args"));
    }

    // From the start to the help screen's documentation link, clicked.
    void followDocumentationLink() {
        ASSERT_TRUE(windowOpens());
        ASSERT_TRUE(shootUntil(dataFolder, skipToMainMenu, 40s).picture) << "no main menu";
        ASSERT_TRUE(clickThrough(dataFolder, kOptionsX, kOptionsY, showsOptionsMenu))
            << "no options menu";
        ASSERT_TRUE(clickThrough(dataFolder, kHelpX, kHelpY, leaves(showsOptionsMenu)))
            << "no help screen";
        // The browser (or its stand-in) is the first thing the link opens.
        ASSERT_TRUE(clickUntilSeen(kDocumentationX, kDocumentationY, [&] {
            return fs::exists(bin / "firefox.args");
        })) << "the link was not followed";
    }

    fs::path bin;
    std::string savedPath;
};

// The run folder holds the documentation page; the browser gets its whole
// path, and the game ends as the link's hint says.
TEST_F(HelpLinksEndToEndTest, DocumentationOpensTheRunFoldersPageAndEndsTheGame) {
    ASSERT_TRUE(fs::exists(fs::path(ZRK_RUN_DIR) / "readme.htm"));
    standIn("firefox", 0);
    standIn("xdg-open", 0);
    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(followDocumentationLink());
    ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    EXPECT_EQ(argsOf("firefox"), (fs::canonical(ZRK_RUN_DIR) / "readme.htm").string() + "\n");
    EXPECT_FALSE(fs::exists(bin / "xdg-open.args"));
}

// Where the browser gives up, the desktop's opener is tried; where that
// fails too, a message box says so and the game goes on.
TEST_F(HelpLinksEndToEndTest, APageThatCannotOpenIsReportedAndTheGameGoesOn) {
    standIn("firefox", 1);
    standIn("xdg-open", 3);
    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(followDocumentationLink());
    const Shot box = shootUntil(
        dataFolder, [](const Shot& shot) { return showsMessageBox(*shot.picture); }, 20s);
    ASSERT_TRUE(box.picture) << "no message box";
    EXPECT_TRUE(keep(box, "e2e-link-failed.png"));
    EXPECT_FALSE(argsOf("firefox").empty());
    EXPECT_FALSE(argsOf("xdg-open").empty());
    EXPECT_EQ(program.waitForExit(2s), -1) << "the game ended";
    program.requestQuit();
    program.waitForExit(30s);
}

}  // namespace
