#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shell/ProfileData.h"
#include "support/DesktopInput.h"
#include "support/MenuPlaces.h"
#include "support/MenuWalk.h"
#include "support/Program.h"
#include "support/ProgramFixture.h"
#include "support/ProgramPictures.h"
#include "support/ProgramScreenshots.h"
#include "support/WaitFor.h"

using ProgramScreenshots::Shot;
using namespace ProgramPictures;

namespace {

using namespace MenuPlaces;

using namespace std::chrono_literals;

// Game seconds of play after the HUD shows: the prologue's title and its
// wave's start, which changes the music, take seven.
constexpr double kPlaySeconds = 12.0;

constexpr const char* kGameStarts = "Starting net manager for gametype 1";
constexpr const char* kMusicStart = "SoundStream(): Music '";
constexpr const char* kBossMusic = "sfx/music/ZRKBossBattleTheme.ogg";

// The tracks that the log says started after the first line holding from,
// in order.
std::vector<std::string> musicStartsAfter(const std::string& log, const std::string& from) {
    std::vector<std::string> tracks;
    size_t at = log.find(from);
    if (at == std::string::npos) return tracks;
    while ((at = log.find(kMusicStart, at)) != std::string::npos) {
        at += std::string(kMusicStart).size();
        const size_t end = log.find('\'', at);
        if (end == std::string::npos) break;
        tracks.push_back(log.substr(at, end - at));
    }
    return tracks;
}

class TwoPlayersSoundEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        chooseEnglish();
        withHome(home, [] {
            ProfileData profiles;
            profiles.add("Ada");
            ASSERT_TRUE(profiles.saveProfiles());
        });
    }

    // From the main menu through the game chooser and the game's options
    // screen into a game of two players on this computer.
    void startTwoPlayerGame() const {
        const Shot menu = shootUntil(dataFolder, skipToMainMenu, 90s);
        ASSERT_TRUE(menu.picture) << "no main menu";
        ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseGame(dataFolder, kTwoPlayersRowY));
    }
};

// Both players fire through the prologue's start, whose wave changes the
// music: the program starts that track once, and no track twice in a row.
// Which sounds play is checked in process: the log names only music.
TEST_F(TwoPlayersSoundEndToEndTest, EachMusicChangeStartsOneTrack) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_NO_FATAL_FAILURE(startTwoPlayerGame());
    const Shot hud = shootUntil(dataFolder, skipStoryUntilHud, 90s);
    ASSERT_TRUE(hud.picture) << "no game";
    keep(hud, "two-players-sound-start.png");

    // The first player fires with space, the second with the left shift.
    pressKeys("space Shift_L");
    const Shot played = shootUntil(
        dataFolder,
        [&](const Shot& shot) { return shot.engineTime > hud.engineTime + kPlaySeconds; }, 120s);
    releaseKeys("space Shift_L");
    ASSERT_TRUE(played.picture) << "the game did not go on";
    keep(played, "two-players-sound-firing.png");

    program.requestQuit();
    ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    const std::string text = log();
    const std::vector<std::string> tracks = musicStartsAfter(text, kGameStarts);
    ASSERT_NE(text.find(kGameStarts), std::string::npos) << text;
    int bossStarts = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        bossStarts += tracks[i] == kBossMusic ? 1 : 0;
        if (i > 0) {
            EXPECT_NE(tracks[i], tracks[i - 1]) << "started twice: " << tracks[i];
        }
    }
    EXPECT_EQ(bossStarts, 1) << text;
}

}  // namespace
