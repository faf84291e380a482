#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/MemoryImageFile.h"
#include "support/DesktopInput.h"
#include "support/MenuPlaces.h"
#include "support/MenuWalk.h"
#include "support/PicturePilot.h"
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

using namespace MenuPlaces;

using namespace std::chrono_literals;

// The line a game's session logs when it ends, with the wave, the score and
// the reason.
constexpr const char* kEnding = "onStopped(): The game ended in wave ";

// The ending of the log's last game, empty when none ended.
std::string lastEnding(const std::string& log) {
    const size_t at = log.rfind(kEnding);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

// "wave W with score S" of an ending.
std::string waveAndScore(const std::string& ending) {
    const size_t from = std::strlen(kEnding);
    const size_t to = ending.find(": ", from);
    return from < ending.size() ? ending.substr(from, to - from) : "";
}

int scoreOf(const std::string& ending) {
    const size_t at = ending.find("with score ");
    return at == std::string::npos ? -1 : std::atoi(ending.c_str() + at + 11);
}

// The light points of the HUD's score, right-aligned in the top left
// corner: more digits, more of them.
int scoreInk(const MemoryImageFile& picture) {
    int ink = 0;
    for (int y = 278; y < 298; y += 2) {
        for (int x = -398; x < -304; x += 2) {
            const Rgb c = at(picture, x, y);
            ink += c.r > 170 && c.g > 170 && c.b > 170 ? 1 : 0;
        }
    }
    return ink;
}

// The middle of the widest white mass in the upper half of the view, where
// the wave's title or the enemies' bodies show; the stars are too small to
// make one.
std::optional<int> whiteShapeX(const MemoryImageFile& picture) {
    constexpr int kWindow = 40;
    constexpr int kLeast = 200;
    std::vector<int> columns;
    for (int x = -398; x < 400; x += 2) {
        int count = 0;
        for (int y = 0; y < 260; y += 2) {
            const Rgb c = at(picture, x, y);
            count += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
        columns.push_back(std::min(count, 30));
    }
    int sum = 0;
    int best = 0;
    size_t bestEnd = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        sum += columns[i] - (i >= kWindow ? columns[i - kWindow] : 0);
        if (sum > best) {
            best = sum;
            bestEnd = i;
        }
    }
    if (best < kLeast) return std::nullopt;
    return int(bestEnd) * 2 - 398 - kWindow;
}

// The share of a 4-unit grid of the view in the debug colours that an open
// debug lock shows behind a client's play field where no server draws its
// own below it: a playback.
double playbackBackdropShare(const MemoryImageFile& picture) {
    int purple = 0;
    int all = 0;
    for (int y = -250; y < 250; y += 4) {
        for (int x = -380; x < 380; x += 4) {
            const Rgb c = at(picture, x, y);
            purple += c.r > 100 && c.b > 100 && c.g < 40 ? 1 : 0;
            ++all;
        }
    }
    return double(purple) / all;
}

// A playback on screen: the play field and the HUD's score.
bool showsPlayback(const Shot& shot) {
    return playbackBackdropShare(*shot.picture) > 0.5 && scoreInk(*shot.picture) > 4;
}

// The menus' dark sky about the point (a star may sit on one of three),
// where a game shows its play field.
bool skyAt(const MemoryImageFile& picture, int x, int y) {
    return countPoints(picture, {{x - 6, y}, {x, y}, {x + 6, y}},
                       [](const Rgb& c) { return c.r < 60 && c.g < 60 && c.b < 60; }) >= 2;
}

// The session's status screen after a game: Cancel and Try again at the
// bottom, either side of their captions and below them.
bool showsSessionStatus(const Shot& shot) {
    return buttonsAt(*shot.picture, {{-369, -262}, {-232, -262}, {-115, -262}, {116, -262}}) == 4 &&
           skyAt(*shot.picture, -175, -262) && skyAt(*shot.picture, 250, -262);
}

// The Hall of Fame after a lost game: OK and More options at the bottom.
bool showsHallOfFameAfterALoss(const Shot& shot) {
    return buttonsAt(*shot.picture, {{-369, -262}, {-232, -262}, {139, -262}, {365, -262}}) == 4 &&
           skyAt(*shot.picture, 0, -262);
}

// A player with a name, English chosen and the debug lock open, which shows
// the game chooser's playback row.
class PlaybackEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        chooseEnglishWithDebugLockOpen();
        savePlayer(home, "Ada");
    }

    Shot shoot(const std::function<bool(const Shot&)>& test, std::chrono::seconds limit) const {
        return shootUntil(dataFolder, test, limit);
    }

    void reachMainMenu(Program& program) const {
        ASSERT_TRUE(windowOpens()) << program.output();
        const Shot menu = shoot(skipToMainMenu, 90s);
        ASSERT_TRUE(menu.picture) << "no main menu";
    }

    // From the main menu through the game chooser's row and its Next.
    void chooseGame(int rowY) const {
        const Shot chooser = clickUntil(dataFolder, kStartGameX, kStartGameY, showsChooser);
        ASSERT_TRUE(chooser.picture) << "no game chooser";
        keep(chooser, "playback-chooser.png");
        ASSERT_TRUE(clickThrough(dataFolder, kChooserRowX, rowY, marksChoiceAt(kChooserRowX, rowY)))
            << "the row was not chosen";
        ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsChooser)))
            << "the chooser stayed";
    }

    // A new solo game at the easiest difficulty, through its story to the HUD.
    void startSoloGame() const {
        ASSERT_NO_FATAL_FAILURE(chooseGame(kSoloRowY));
        ASSERT_NO_FATAL_FAILURE(MenuWalk::startNewMission(dataFolder, kEasiestY));
        const Shot hud = shoot(skipStoryUntilHud, 120s);
        ASSERT_TRUE(hud.picture) << "no game";
        keep(hud, "playback-game-start.png");
    }

    // Fire held and the ship flown by the picture pilot, under the enemies
    // and away from their eggs, until the score has more digits or the game
    // is over. True when the game is still on.
    bool fightUntilTheScoreRises() const {
        const Shot start = ProgramScreenshots::take(dataFolder, "F9", 10s);
        EXPECT_TRUE(start.picture);
        if (!start.picture) return false;
        const int startInk = scoreInk(*start.picture);
        PicturePilot pilot(dataFolder);
        pilot.pressFire();
        Shot ended;
        const auto end = std::chrono::steady_clock::now() + 240s;
        while (!ended.picture && std::chrono::steady_clock::now() < end) {
            Shot shot = pilot.picture();
            if (!shot.picture) continue;
            if (showsHallOfFameAfterALoss(shot) ||
                (showsHud(*shot.picture) &&
                 scoreInk(*shot.picture) > startInk + startInk / 2 + 4)) {
                ended = std::move(shot);
            } else {
                pilot.steer(shot);
            }
        }
        pilot.releaseFire();
        EXPECT_TRUE(ended.picture) << "the score did not rise; " << pilot.report();
        if (!ended.picture) return false;
        keep(ended, "playback-game-scored.png");
        return !showsHallOfFameAfterALoss(ended);
    }

    // Escape opens the pause menu, whose Quit leads back to the game chooser.
    void quitTheGame() const {
        tapKeys("Escape");
        const Shot paused = shoot(
            [](const Shot& shot) {
                return buttonsAt(*shot.picture, {{-100, -25}, {100, -25}}) == 2;
            },
            30s);
        ASSERT_TRUE(paused.picture) << "no pause menu";
        keep(paused, "playback-game-paused.png");
        ASSERT_NO_FATAL_FAILURE(MenuWalk::quitFromPauseMenu(dataFolder));
    }

    void quitTheProgram(Program& program) const {
        program.requestQuit();
        ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    }

    fs::path recording() const { return dataFolder / "crash.ZRKXmasdemo.net"; }
};

// A solo game played with real keys is recorded as the last game; the next
// start plays it back from the game chooser to the same wave and score.
TEST_F(PlaybackEndToEndTest, TheLastGamePlaysBackToTheSameWaveAndScore) {
    std::string played;
    {
        Program program(ZRK_RUN_DIR, home);
        ASSERT_NO_FATAL_FAILURE(reachMainMenu(program));
        ASSERT_NO_FATAL_FAILURE(startSoloGame());
        // A game lost before the boss falls ends in the Hall of Fame, and
        // its recording is just as good.
        if (fightUntilTheScoreRises()) {
            ASSERT_NO_FATAL_FAILURE(quitTheGame());
        }
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
        played = lastEnding(log());
    }
    ASSERT_GT(scoreOf(played), 0) << played;
    ASSERT_TRUE(fs::exists(recording()));
    const auto recorded = fs::file_size(recording());

    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(program));
    ASSERT_NO_FATAL_FAILURE(chooseGame(kPlaybackRowY));
    // The replayed game under way: white shapes in the upper half (the
    // wave's title or the boss).
    const Shot replay = shoot(
        [](const Shot& shot) {
            return showsPlayback(shot) && whiteShapeX(*shot.picture).has_value();
        },
        120s);
    if (!replay.picture)
        keep(ProgramScreenshots::take(dataFolder, "F9", 10s), "playback-no-game.png");
    ASSERT_TRUE(replay.picture) << "the playback shows no game";
    keep(replay, "playback-replaying.png");
    // The playback is sped up (the open debug lock's F11); the session's
    // status screen follows the game when the recording ends.
    pressKeys("F11");
    const Shot finished = shoot(showsSessionStatus, 300s);
    releaseKeys("F11");
    if (!finished.picture)
        keep(ProgramScreenshots::take(dataFolder, "F9", 10s), "playback-stuck.png");
    ASSERT_TRUE(finished.picture) << "the playback did not end";
    keep(finished, "playback-finished.png");
    ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
    const std::string replayed = lastEnding(log());
    EXPECT_EQ(waveAndScore(played), waveAndScore(replayed)) << played << "\n" << replayed;
    EXPECT_NE(replayed.find(": Playback finished."), std::string::npos) << replayed;
    // Playing back leaves the recording as it was.
    EXPECT_EQ(recorded, fs::file_size(recording()));
}

// Recordings of a client whose server turned hostile in the prologue's boss
// fight: the game's state, one message that once stopped the program that
// played it back, and the server's messages of the five seconds after it.
// The hostile-input generator (fuzz/hostile_inputs.cpp) writes them again
// when the class numbers change with the registry's names. Each plays up to its message, which
// is refused in the log with nothing else dropped, and ends there: a recording of a game that
// sends what the game never sends is not a recording of the game. The program quits as it
// should.
struct HostileRecording {
    const char* file;
    const char* refusal;
};

class HostilePlaybackTest : public PlaybackEndToEndTest,
                            public testing::WithParamInterface<HostileRecording> {};

TEST_P(HostilePlaybackTest, RefusesItsMessageAndEndsThere) {
    fs::create_directories(dataFolder);
    fs::copy_file(
        fs::path(ZRK_SOURCE_ROOT "/project_top/tests/slow/hostile-server") / GetParam().file,
        recording());
    Program program(ZRK_RUN_DIR, home);
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(program));
    ASSERT_NO_FATAL_FAILURE(chooseGame(kPlaybackRowY));
    pressKeys("F11");
    const Shot finished = shoot(showsSessionStatus, 300s);
    releaseKeys("F11");
    if (!finished.picture)
        keep(ProgramScreenshots::take(dataFolder, "F9", 10s), "hostile-playback-stuck.png");
    ASSERT_TRUE(finished.picture) << "the playback did not end\n" << program.errors();
    ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
    const std::string text = log();
    EXPECT_NE(text.find(std::string("processPacket(): ") + GetParam().refusal), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Dropped a malformed message."), std::string::npos) << text;
    EXPECT_NE(text.find("addMessage(): > Playback finished."), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, HostilePlaybackTest,
    testing::Values(
        HostileRecording{"client-addchild-motion.net",
                         "WARNING: refused adopting an object that its owner holds outside the "
                         "tree."},
        HostileRecording{"client-controller-copy.net",
                         "WARNING: refused a state copy of object 50, which has its state."},
        HostileRecording{"client-root-copy.net",
                         "WARNING: refused a state copy of object 1, which has its state."},
        HostileRecording{"client-setowner-null.net",
                         "WARNING: refused taking the owner of an object that needs one."}),
    [](const testing::TestParamInfo<HostileRecording>& info) {
        std::string name;
        for (const char* c = info.param.file; *c && *c != '.'; ++c)
            if (*c != '-') name += *c;
        return name;
    });

}  // namespace
