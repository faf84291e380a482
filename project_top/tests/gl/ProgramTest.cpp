#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/MemoryImageFile.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramScreenshots.h"
#include "support/SavedPlayer.h"
#include "support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Loading takes a frame per resource. The loading screen clears to black and
// the main menu to a night blue: the menus are up once the newest screenshot's
// corner is no longer black. Only pictures taken since the program started
// count.
bool menusShown(const fs::path& folder, fs::file_time_type started) {
    std::vector<fs::path> shots = ProgramScreenshots::list(folder);
    shots.erase(
        std::remove_if(shots.begin(), shots.end(),
                       [&](const fs::path& shot) { return fs::last_write_time(shot) < started; }),
        shots.end());
    if (shots.empty()) return false;
    const fs::path newest = *std::max_element(shots.begin(), shots.end(), [](auto& a, auto& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    const std::string bytes = readFile(newest);
    std::unique_ptr<MemoryImageFile> picture = MemoryImageFile::decode(
        newest.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    return picture && (picture->pImageData[0] & 0xFFFFFF) != 0;
}

using ProgramTest = ProgramFixture;

// Expects each text in the log, in this order.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
        at = found + line.size();
    }
}

TEST_F(ProgramTest, RunsTakesKeysAndExitsCleanly) {
    chooseEnglish();
    const fs::file_time_type started = fs::file_time_type::clock::now();
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_TRUE(tapUntil(
        "F9", [&] { return menusShown(dataFolder, started); }, 60s))
        << program.output();
    std::this_thread::sleep_for(1s);

    ASSERT_TRUE(tapUntil(
        "F9", [&] { return !ProgramScreenshots::list(dataFolder).empty(); }, 30s));
    tapKeys("shift+grave");
    for (const char* key : {"h", "i", "Return"}) tapKeys(key);
    tapKeys("alt+F4");
    ASSERT_EQ(program.waitForExit(30s), 0) << program.output();

    const std::string text = log();
    expectInOrder(
        text, {"\tApplication: ZRKXmasdemo version 3.60\n",
               "Log file: ", "Log date: ", "Version: JexXX build ",
               "Using SDL linked version: ", "Using SDL compiled version: ", "Starting SDL...\n",
               "\tOk.\n", "ErrorManager(): Starting...", "TimeKeeper(): Starting...",
               "TimeKeeper(): Started.", "JexInput(): Starting...", "JexInput(): Started.",
               "JexGraphics(): Starting...", "Console(): Starting console...", "Jex(): Started.\n",
               "doFrame(): Entering game loop.\n"});
    // Every time step of the log is one of this short run.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '+') continue;
        EXPECT_LT(std::stoul(line.substr(1)), 60000ul) << line;
    }
    EXPECT_NE(text.find("> Unknown command: hi\n"), std::string::npos)
        << "the console took no typing";
    std::vector<std::string> shutdownLines = {"~Jex(): Initiating shutdown...",
                                              "~Jex(): Rendered "};
    for (int step = 1; step <= 14; ++step) {
        shutdownLines.push_back("~Jex(): " + std::to_string(step) + "...\n");
    }
    shutdownLines.push_back("~Jex(): Done. Clean exit.\n");
    expectInOrder(text, shutdownLines);

    const std::vector<fs::path> shots = ProgramScreenshots::list(dataFolder);
    ASSERT_FALSE(shots.empty());
    const std::string jpeg = readFile(shots[0]);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");

    const std::string config = readFile(dataFolder / "ZRKXmasdemo.cfg");
    const std::string jex = iniSection(config, "Jex");
    for (const char* line :
         {"warning=Do NOT modify this file unless you are explicitly "
          "instructed to do so!\n",
          "debugLevel=0\n", "debugCode=1\n", "frameRate=0.01500000\n",
          "maxFrameDuration=0.50000000\n", "defaultLanguage=0\n", "bTickWhilePaused=Yes\n"}) {
        EXPECT_NE(jex.find(line), std::string::npos) << line;
    }
    EXPECT_NE(iniSection(config, "JexGraphics").find("screenWidth="), std::string::npos);
    EXPECT_NE(iniSection(config, "JexInput").find("repeatDelay=0.25000000\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dataFolder / "crash.ZRKXmasdemo.log"));
}

// Runs until the window is up and then a moment longer, then quits.
int runBriefly(Program& program) {
    EXPECT_TRUE(windowOpens()) << program.output();
    std::this_thread::sleep_for(2s);
    program.requestQuit();
    return program.waitForExit(30s);
}

TEST_F(ProgramTest, NewUserGetsDataFolderLogAndConfiguration) {
    const fs::path newHome = home / "new/user";
    Program program(ZRK_RUN_DIR, newHome, home);
    ASSERT_EQ(runBriefly(program), 0) << program.output() << program.errors();

    const fs::path folder = newHome / ".VTdata/Vantorel/ZRKXmasdemo/3.60";
    EXPECT_NE(readFile(folder / "ZRKXmasdemo.log").find("~Jex(): Done. Clean exit.\n"),
              std::string::npos);
    EXPECT_NE(readFile(folder / "ZRKXmasdemo.cfg").find("[Jex]\n"), std::string::npos);
    EXPECT_EQ(program.errors(), "");
}

TEST_F(ProgramTest, DataFolderThatCannotBeMadeIsReportedAndRunStillEndsCleanly) {
    // A file where the data folder should start.
    std::ofstream(home / ".VTdata") << "kept";
    Program program(ZRK_RUN_DIR, home);
    ASSERT_EQ(runBriefly(program), 0) << program.output() << program.errors();

    const std::string folder = home.string() + "/.VTdata/Vantorel/ZRKXmasdemo/3.60/";
    const std::string errors = program.errors();
    for (const std::string& line :
         {"ZRKXmasdemo: cannot create the data folder '" + folder + "': Not a directory\n",
          "ZRKXmasdemo: cannot write the log '" + folder + "ZRKXmasdemo.log': Not a directory\n",
          "ZRKXmasdemo: cannot write the configuration '" + folder +
              "ZRKXmasdemo.cfg': Not a directory\n"}) {
        EXPECT_NE(errors.find(line), std::string::npos) << line << "\nin:\n" << errors;
    }
    EXPECT_EQ(readFile(home / ".VTdata"), "kept");
}

// The splash and the intro stand above the main menu at the start; player
// 1's fire key skips each. On the main menu it does nothing.
void skipStartupScreens() {
    for (int screen = 0; screen < 3; ++screen) tapKeys("space");
}

// Starts the program, lets it reach the main menu and closes it with Alt+F4.
void startAndClose(const fs::path& home, const fs::path& dataFolder) {
    const fs::file_time_type started = fs::file_time_type::clock::now();
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_TRUE(tapUntil(
        "F9", [&] { return menusShown(dataFolder, started); }, 60s))
        << program.output();
    skipStartupScreens();
    int status = -1;
    ASSERT_TRUE(tapUntil(
        "alt+F4", [&] { return (status = program.waitForExit(0s)) != -1; }, 30s))
        << program.output();
    ASSERT_EQ(status, 0) << program.output() << program.errors();
    EXPECT_NE(readFile(dataFolder / "ZRKXmasdemo.log")
                  .find("initPostLoader(): Global initialization complete at t="),
              std::string::npos);
}

// The settings record as the program saved it for that home.
std::string readRecord(const fs::path& home) {
    std::string bytes;
    withHome(home, [&] {
        HighScoreFile settings;
        const HighScoreRecord& record = settings;
        bytes.assign(reinterpret_cast<const char*>(&record), sizeof record);
    });
    return bytes;
}

constexpr size_t kNoProfileByte = offsetof(HighScoreRecord, bNoProfile);

TEST_F(ProgramTest, SettingsAndProfilesSurviveARestart) {
    chooseEnglish();
    startAndClose(home, dataFolder);
    ASSERT_TRUE(fs::exists(dataFolder / "ZRKXmasdemo.hst"));
    const std::string first = readRecord(home);
    ASSERT_TRUE(fs::exists(dataFolder / "ZRKXmasdemo.pro"));

    withHome(home, [] {
        ProfileData profiles;
        profiles.add("Ada");
        profiles.add("Bob");
        profiles.setCurrent(1);
        ASSERT_TRUE(profiles.saveProfiles());
    });
    startAndClose(home, dataFolder);

    // The settings hold a random fill and the table's dates: only a record
    // that was read back is saved with the same bytes. The one byte that
    // differs is the main menu's: no profile at the first start, one at the
    // second.
    const std::string second = readRecord(home);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(first[kNoProfileByte], 1);
    EXPECT_EQ(second[kNoProfileByte], 0);
    EXPECT_EQ(second.substr(0, kNoProfileByte), first.substr(0, kNoProfileByte));
    EXPECT_EQ(second.substr(kNoProfileByte + 1), first.substr(kNoProfileByte + 1));
    withHome(home, [] {
        ProfileData profiles;
        EXPECT_EQ(profiles.count(), 2);
        EXPECT_EQ(profiles.current(), 1);
        EXPECT_STREQ(profiles.get(0).name, "Ada");
    });
}

// With a player named, the main menu is on top once loading is over; its
// crash key stops the program through the fatal report.
TEST_F(ProgramTest, CrashKeyOfTheMainMenuLeavesTheCrashFiles) {
    chooseEnglish();
    savePlayer(home, "Ada");
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (status == -1 && std::chrono::steady_clock::now() < end) {
        skipStartupScreens();
        tapKeys("ctrl+alt+x");
        status = program.waitForExit(1s);
    }
    EXPECT_EQ(status, 255) << program.output();
    EXPECT_NE(program.output().find("*** ERROR *** Error: Crash requested.\n Function: "
                                    "tickContents()"),
              std::string::npos)
        << program.output();
    const std::string crashLog = readFile(dataFolder / "crash.ZRKXmasdemo.log");
    EXPECT_NE(crashLog.find("Crash requested."), std::string::npos) << crashLog;
    EXPECT_TRUE(fs::exists(dataFolder / "crash.ZRKXmasdemo.jpg"));
}

TEST_F(ProgramTest, MissingStaticConfigurationIsFatal) {
    const fs::path runCopy = home / "run";
    fs::create_directories(runCopy);
    for (const auto& entry : fs::directory_iterator(ZRK_RUN_DIR)) {
        if (entry.path().filename() == "ZRKXmasdemo.cfg.static") continue;
        fs::copy(entry.path(), runCopy / entry.path().filename(), fs::copy_options::recursive);
    }
    Program program(runCopy, home);
    EXPECT_EQ(program.waitForExit(60s), 255);
    EXPECT_NE(program.output().find("*** ERROR *** Error: File './ZRKXmasdemo.cfg.static' "
                                    "does not exist.\n Function: "),
              std::string::npos)
        << program.output();
    const std::string crashLog = readFile(dataFolder / "crash.ZRKXmasdemo.log");
    EXPECT_NE(crashLog.find("error(): Forced exit."), std::string::npos) << crashLog;
    // A fatal stop saves no configuration.
    EXPECT_FALSE(fs::exists(dataFolder / "ZRKXmasdemo.cfg"));
}

}  // namespace
