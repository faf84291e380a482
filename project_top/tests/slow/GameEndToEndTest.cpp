#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Packet.h"
#include "gfx/MemoryImageFile.h"
#include "shell/CareerStats.h"
#include "shell/HighScoreFile.h"
#include "shell/ProfileData.h"
#include "shell/SavegameFile.h"
#include "support/DesktopInput.h"
#include "support/EngineScope.h"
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

// The high-score screen's OK, in view units from the bottom left corner of
// the 800 x 600 view.
constexpr int kHallOfFameOkX = 100;
constexpr int kHallOfFameOkY = 50;

// The high-score screen: its two buttons at the bottom corners and nothing
// between them.
bool showsHallOfFameButtons(const MemoryImageFile& picture) {
    return buttonsAt(picture, {{-340, -250}, {-260, -250}, {160, -250}, {340, -250}}) == 4 &&
           buttonsAt(picture, {{-60, -250}, {0, -250}, {60, -250}}) == 0;
}

// The high-score screen with the row of the latest game's score pulsing
// green.
bool showsHallOfFame(const Shot& shot) {
    const MemoryImageFile& picture = *shot.picture;
    if (!showsHallOfFameButtons(picture)) return false;
    int green = 0;
    for (int y = -80; y < 160; y += 2) {
        for (int x = -300; x < 300; x += 2) {
            const Rgb c = at(picture, x, y);
            green += c.g > 150 && c.r < c.g - 60 && c.b < c.g - 60 ? 1 : 0;
        }
    }
    return green > 40;
}

bool showsGame(const Shot& shot) {
    return !showsMenuButtons(*shot.picture) && !shipXs(*shot.picture).empty();
}

// A named player who has chosen English and earned the hardest difficulty.
class GameEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startAfresh());
    }

    // The player as the test starts, with nothing of an earlier game.
    void startAfresh() const {
        fs::remove_all(dataFolder);
        chooseEnglish();
        withHome(home, [] {
            ProfileData profiles;
            profiles.add("Ada");
            profiles.getCurrent().earned[0] = 1;
            profiles.getCurrent().switches[0] = 1;
            ASSERT_TRUE(profiles.saveProfiles());
        });
    }

    // The wave checkpoint's file, empty while there is none.
    fs::path waveCheckpoint() const {
        for (const auto& entry : fs::directory_iterator(dataFolder)) {
            const std::string extension = entry.path().extension().string();
            if (extension.size() == 10 && extension.compare(0, 2, ".W") == 0) return entry.path();
        }
        return {};
    }

    // The campaign counters at the head of the wave checkpoint and the game's
    // statistics it holds.
    struct Checkpoint {
        int wave = -1;
        int difficulty = -1;
        CareerStats game;
    };
    Checkpoint readCheckpoint() const {
        Checkpoint read;
        const fs::path file = waveCheckpoint();
        if (file.empty()) return read;
        withHome(home, [&] {
            EngineScope engine;
            const std::unique_ptr<Packet> packet = SavegameFile::load(file.c_str());
            if (!packet) return;
            int planet = 0;
            int waveInPlanet = 0;
            packet->doInt(read.wave);
            packet->doInt(planet);
            packet->doInt(waveInPlanet);
            packet->doInt(read.difficulty);
            uint32_t progress = 0;
            packet->doWord(progress);
            packet->doWord(progress);
            int cheats = 0;
            packet->doInt(cheats);
            CareerStats planetStats;
            packet->doBytes(&planetStats, sizeof planetStats);
            packet->doBytes(&read.game, sizeof read.game);
        });
        return read;
    }

    Shot mainMenu() const { return shootUntil(dataFolder, skipToMainMenu, 90s); }

    // From the main menu to the solo screen.
    void openSoloScreen() const { ASSERT_NO_FATAL_FAILURE(chooseGame(kSoloRowY)); }

    // From the main menu through the game chooser to a screen of the kind
    // of game on that row.
    void chooseGame(int rowY) const {
        ASSERT_TRUE(mainMenu().picture) << "no main menu";
        ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseRow(dataFolder, rowY));
    }

    // On the chooser that the pause menu's Quit leads back to.
    void chooseSolo() const {
        ASSERT_TRUE(clickThrough(dataFolder, kChooserRowX, kSoloRowY,
                                 marksChoiceAt(kChooserRowX, kSoloRowY)))
            << "the solo row was not chosen";
        ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsChooser)))
            << "the chooser stayed";
    }

    // Right moves the ship to the right.
    void flyRight(const char* picture) const {
        const Shot before = shootUntil(
            dataFolder, [](const Shot& shot) { return shipX(*shot.picture).has_value(); }, 30s);
        ASSERT_TRUE(before.picture) << "no ship";
        const int start = *shipX(*before.picture);
        pressKeys("Right");
        const Shot moved = shootUntil(
            dataFolder,
            [&](const Shot& shot) {
                const std::optional<int> x = shipX(*shot.picture);
                return x && *x > start + 100;
            },
            20s);
        releaseKeys("Right");
        ASSERT_TRUE(moved.picture) << "the ship did not move right";
        keep(moved, picture);
    }

    // Escape opens the pause menu, whose Quit leads back to the game chooser.
    void quitTheGame() const {
        tapKeys("Escape");
        const Shot paused = shootUntil(
            dataFolder,
            [](const Shot& shot) {
                return buttonsAt(*shot.picture, {{-100, -25}, {100, -25}}) == 2;
            },
            30s);
        ASSERT_TRUE(paused.picture) << "no pause menu";
        keep(paused, "solo-pause-menu.png");
        ASSERT_NO_FATAL_FAILURE(MenuWalk::quitFromPauseMenu(dataFolder));
    }

    // Holds fire and steers the ship under the enemies, out of the way of
    // eggs close above it, picture by picture, until the test holds for a
    // picture; story scenes on the way are skipped with new presses of fire.
    // An empty shot when the test did not hold in time or the game was lost
    // on the way; `outcome` says which and what the pilot saw.
    Shot fightUntil(const std::function<bool(const Shot&)>& test, std::chrono::seconds limit,
                    std::string& outcome) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        PicturePilot pilot(dataFolder);
        pilot.pressFire();
        Shot shot;
        bool bHeld = false;
        bool bLost = false;
        while (!bHeld && !bLost && std::chrono::steady_clock::now() < end) {
            shot = pilot.picture();
            if (!shot.picture) continue;
            bHeld = test(shot);
            // A lost game ends on the high-score screen, with or without
            // a row of its own.
            bLost = !bHeld && showsHallOfFameButtons(*shot.picture);
            if (!bHeld && !bLost) pilot.steer(shot);
        }
        pilot.releaseFire();
        outcome = (bHeld   ? "held; "
                   : bLost ? "the game was lost; "
                           : "out of time; ") +
                  pilot.report();
        if (bHeld) return shot;
        keep(shot, "solo-fight-lost.png");
        return Shot();
    }

    // Flies into the enemies without firing, sweeping from corner to corner
    // across the field, through its middle, where the chickens' lines wind
    // more often than along its top, until the test holds for a picture; an
    // empty shot when it did not in time.
    Shot rammingUntil(const std::function<bool(const Shot&)>& test,
                      std::chrono::seconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        Shot shot;
        for (int sweep = 0; std::chrono::steady_clock::now() < end; ++sweep) {
            holdKeys(sweep % 2 == 0 ? "Left Up" : "Right Down", sweep == 0 ? 800ms : 1600ms);
            shot = ProgramScreenshots::take(dataFolder, "F9", 10s);
            if (shot.picture && test(shot)) break;
            shot = Shot();
        }
        return shot;
    }

    void quitTheProgram(Program& program) const {
        program.requestQuit();
        ASSERT_EQ(program.waitForExit(30s), 0) << program.output() << program.errors();
    }
};

// A new game at the easiest difficulty: the ship fights the prologue's boss
// and then the first chicken wave until the wave's end saves the checkpoint
// of the second wave. A quit game records no high score and keeps the
// checkpoint, which the next start of the program offers and continues from;
// the continued game, once lost, enters its score, which the high-score
// screen shows.
TEST_F(GameEndToEndTest, ANewGameFightsIntoTheSecondWaveAndTheNextStartContinuesThere) {
    // The pilot sees the game a few times a second and now and then loses
    // its lives before the wave is cleared: then the test begins again, from
    // a data folder with nothing of the lost game, up to three times.
    constexpr int kAttempts = 3;
    std::string outcomes;
    bool bCleared = false;
    for (int attempt = 0; attempt < kAttempts && !bCleared; ++attempt) {
        if (attempt > 0) {
            ASSERT_NO_FATAL_FAILURE(startAfresh());
        }
        Program program(ZRK_RUN_DIR, home);
        ASSERT_TRUE(windowOpens()) << program.output();
        ASSERT_NO_FATAL_FAILURE(openSoloScreen());
        ASSERT_NO_FATAL_FAILURE(MenuWalk::startNewMission(dataFolder, kEasiestY));
        const Shot prologue = shootUntil(dataFolder, skipStoryUntilHud, 90s);
        ASSERT_TRUE(prologue.picture) << "no game";
        keep(prologue, "solo-prologue.png");
        ASSERT_NO_FATAL_FAILURE(flyRight("solo-flying.png"));

        // The first chicken wave follows the story scene after the prologue.
        bool bStory = false;
        int wavePictures = 0;
        std::string outcome;
        const Shot cleared = fightUntil(
            [&](const Shot& shot) {
                if (!showsHudCounters(*shot.picture)) bStory = true;
                if (bStory && showsHudCounters(*shot.picture) && ++wavePictures == 10) {
                    keep(shot, "solo-first-wave.png");
                }
                return !waveCheckpoint().empty();
            },
            420s, outcome);
        // Every attempt's outcome is in the log, so that a run that needed
        // several shows why.
        std::cout << "attempt " << attempt + 1 << ": " << outcome << std::endl;
        if (!cleared.picture) {
            outcomes += "\n" + outcome;
            ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
            continue;
        }
        bCleared = true;
        const Shot next = shootUntil(dataFolder, showsGame, 30s);
        ASSERT_TRUE(next.picture) << "no second wave";
        keep(next, "solo-second-wave.png");
        ASSERT_NO_FATAL_FAILURE(quitTheGame());
        ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
    }
    ASSERT_TRUE(bCleared) << "the prologue and the first wave were not cleared:" << outcomes;
    const Checkpoint saved = readCheckpoint();
    std::cout << "the cleared game lost " << saved.game.livesLost.get() << " lives and scored "
              << saved.game.score.get() << std::endl;
    EXPECT_EQ(saved.wave, 2);
    EXPECT_EQ(saved.difficulty, 0);
    // The boss and chickens of the first wave were killed and scored.
    EXPECT_GT(saved.game.enemiesKilled.get(), 1);
    EXPECT_GT(saved.game.score.get(), 0);
    withHome(home, [] {
        HighScoreFile settings;
        for (const HighScoreEntry& entry : settings.scores) EXPECT_STRNE(entry.name, "Ada");
    });

    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_NO_FATAL_FAILURE(openSoloScreen());
    const Shot solo = shootUntil(dataFolder, showsSoloScreen, 20s);
    ASSERT_TRUE(solo.picture) << "no solo screen";
    keep(solo, "solo-continue-offered.png");
    ASSERT_NO_FATAL_FAILURE(MenuWalk::continueMission(dataFolder));
    // A continued game opens with no story scene: its HUD shows at once.
    const Shot continued = shootUntil(
        dataFolder, [](const Shot& shot) { return showsHudCounters(*shot.picture); }, 60s);
    ASSERT_TRUE(continued.picture) << "the checkpoint's game did not start";
    keep(continued, "solo-continued.png");

    // Rammed into the chickens until the lives are gone, the game ends and
    // enters its score into the table the high-score screen shows.
    const Shot hallOfFame = rammingUntil(showsHallOfFame, 180s);
    ASSERT_TRUE(hallOfFame.picture) << "no high-score screen after the game";
    keep(hallOfFame, "solo-hall-of-fame.png");
    ASSERT_TRUE(clickThrough(dataFolder, kHallOfFameOkX, kHallOfFameOkY, [](const Shot& shot) {
        return !showsHallOfFameButtons(*shot.picture);
    })) << "the high-score screen stayed";
    ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));

    withHome(home, [&] {
        HighScoreFile settings;
        const HighScoreEntry* const end = std::end(settings.scores);
        const HighScoreEntry* entry =
            std::find_if(static_cast<const HighScoreEntry*>(settings.scores), end,
                         [](const HighScoreEntry& row) {
                             return std::strncmp(row.name, "Ada", sizeof row.name) == 0;
                         });
        ASSERT_NE(entry, end) << "no high score entered";
        // The continued game carried the checkpoint's score on.
        EXPECT_GE(entry->score, saved.game.score.get());
        EXPECT_EQ(entry->wave, 2);
        EXPECT_EQ(entry->difficulty, 0);
        ProfileData profiles;
        ASSERT_TRUE(profiles.loadProfiles());
        EXPECT_FALSE(profiles.getCurrent().hasSavedGame());
        EXPECT_GE(profiles.getCurrent().career.enemiesKilled.get(), saved.game.enemiesKilled.get());
    });
}

// The harder difficulties open the same game: the prologue's HUD, a ship
// that flies, and the choice kept in the profile. (Their boss takes two and
// three times the hits; the easiest difficulty's game above fights on.)
TEST_F(GameEndToEndTest, ANewGameAtTheHarderDifficultiesStartsThePrologue) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    for (int difficulty = 1; difficulty < 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        if (difficulty == 1) {
            ASSERT_NO_FATAL_FAILURE(openSoloScreen());
        } else {
            ASSERT_NO_FATAL_FAILURE(chooseSolo());
        }
        ASSERT_NO_FATAL_FAILURE(
            MenuWalk::startNewMission(dataFolder, kEasiestY - kDifficultyPitch * difficulty));
        ASSERT_TRUE(shootUntil(dataFolder, skipStoryUntilHud, 90s).picture) << "no game";
        const std::string flying = "solo-flying-" + std::to_string(difficulty) + ".png";
        ASSERT_NO_FATAL_FAILURE(flyRight(flying.c_str()));
        ASSERT_NO_FATAL_FAILURE(quitTheGame());
    }
    ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
    withHome(home, [] {
        ProfileData profiles;
        ASSERT_TRUE(profiles.loadProfiles());
        EXPECT_EQ(profiles.getCurrent().difficulty, 2);
    });
}

// Pictures until one shows two ships, one in each range of x; an empty shot
// when none did in time.
Shot shootTwoShips(const fs::path& dataFolder, std::pair<int, int> left,
                   std::pair<int, int> right) {
    return shootUntil(
        dataFolder,
        [&](const Shot& shot) {
            const std::vector<int> ships = shipXs(*shot.picture);
            return ships.size() == 2 && ships[0] >= left.first && ships[0] <= left.second &&
                   ships[1] >= right.first && ships[1] <= right.second;
        },
        20s);
}

// Two players on one computer: the second player's left key moves only the
// second ship, the first player's right key only the first.
TEST_F(GameEndToEndTest, TwoPlayersOnOneComputerEachMoveTheirOwnShip) {
    Program program(ZRK_RUN_DIR, home);
    ASSERT_TRUE(windowOpens()) << program.output();
    ASSERT_TRUE(mainMenu().picture) << "no main menu";
    ASSERT_NO_FATAL_FAILURE(MenuWalk::chooseGame(dataFolder, kTwoPlayersRowY));
    ASSERT_TRUE(shootUntil(dataFolder, skipStoryUntilHud, 90s).picture) << "no game";
    const Shot start = shootUntil(
        dataFolder, [](const Shot& shot) { return shipX(*shot.picture).has_value(); }, 60s);
    ASSERT_TRUE(start.picture) << "no game";
    keep(start, "two-players-start.png");
    // Both ships start in one place.
    const int middle = *shipX(*start.picture);

    pressKeys("a");
    const Shot second = shootTwoShips(dataFolder, {-400, middle - 100}, {middle - 20, middle + 20});
    releaseKeys("a");
    ASSERT_TRUE(second.picture) << "the second ship did not move left alone";

    pressKeys("Right");
    const Shot first = shootTwoShips(dataFolder, {-400, middle - 100}, {middle + 100, 400});
    releaseKeys("Right");
    ASSERT_TRUE(first.picture) << "the first ship did not move right alone";
    keep(first, "two-players-apart.png");

    ASSERT_NO_FATAL_FAILURE(quitTheGame());
    ASSERT_NO_FATAL_FAILURE(quitTheProgram(program));
}

}  // namespace
