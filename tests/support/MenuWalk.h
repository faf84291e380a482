#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/MenuPlaces.h"
#include "support/ProgramPictures.h"

// The menus of the real program walked with the pointer, each click made
// again when what it leads to does not show (see clickUntil): the game
// chooser and the screens after it, and the network wizard's pages.
namespace MenuWalk {

using ProgramScreenshots::Shot;
using namespace ProgramPictures;
using namespace MenuPlaces;

// Opens the game chooser with the click (Start on the main menu, Finish on
// the network wizard's map), chooses the row and leaves the chooser with
// Next.
inline void chooseRow(const std::filesystem::path& dataFolder, int rowY, int openX = kStartGameX,
                      int openY = kStartGameY) {
    ASSERT_TRUE(clickThrough(dataFolder, openX, openY, showsChooser)) << "no game chooser";
    ASSERT_TRUE(clickThrough(dataFolder, kChooserRowX, rowY, marksChoiceAt(kChooserRowX, rowY)))
        << "the chooser's row was not chosen";
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsChooser)))
        << "the chooser stayed";
}

// chooseRow, then Next on the game settings, into the session or the game.
inline void chooseGame(const std::filesystem::path& dataFolder, int rowY, int openX = kStartGameX,
                       int openY = kStartGameY) {
    ASSERT_NO_FATAL_FAILURE(chooseRow(dataFolder, rowY, openX, openY));
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsNext)))
        << "the game settings stayed";
}

// On the solo screen, once it shows: a new mission at the difficulty (its
// row's place, as MenuPlaces gives it), then Next into the game.
inline void startNewMission(const std::filesystem::path& dataFolder, int difficultyY) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(shootUntil(dataFolder, showsSoloScreen, 30s).picture) << "no solo screen";
    ASSERT_TRUE(clickThrough(dataFolder, kMissionX, kNewGameY, marksChoiceAt(kMissionX, kNewGameY)))
        << "the new mission was not chosen";
    ASSERT_TRUE(clickThrough(dataFolder, kDifficultyX, difficultyY,
                             marksChoiceAt(kDifficultyX, difficultyY)))
        << "the difficulty was not chosen";
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsNext)))
        << "the solo screen stayed";
}

// On the solo screen, once it shows: the saved mission, then Next into it.
inline void continueMission(const std::filesystem::path& dataFolder) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(shootUntil(dataFolder, showsSoloScreen, 30s).picture) << "no solo screen";
    ASSERT_TRUE(
        clickThrough(dataFolder, kMissionX, kContinueY, marksChoiceAt(kMissionX, kContinueY)))
        << "the saved mission was not chosen";
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, leaves(showsNext)))
        << "the solo screen stayed";
}

// The pause menu's Quit, which leads back to the game chooser.
inline void quitFromPauseMenu(const std::filesystem::path& dataFolder) {
    ASSERT_TRUE(clickThrough(dataFolder, kQuitGameX, kQuitGameY, showsChooser))
        << "Quit led to no game chooser";
}

// The network wizard's first page: the bottom row with Help, and the box that runs the test
// on the desktop, ticked until it is clicked.
inline bool showsFirstPage(const Shot& shot) {
    const int x = kDesktopBoxX - 400;
    const int y = kDesktopBoxY - 300;
    return showsNext(shot) && showsMiddleButton(shot) &&
           countPoints(*shot.picture, {{x - 50, y}, {x + 50, y}, {x - 50, y - 5}},
                       [](const Rgb& c) { return c.r < 40 && c.b > 30 && c.b > c.r + 20; }) == 3;
}

inline bool showsFirstPageUnticked(const Shot& shot) {
    return showsFirstPage(shot) && !marksChoiceAt(kDesktopBoxX, kDesktopBoxY)(shot);
}

// The speed test's page: Cancel and Next alone, under a short title.
inline bool showsSpeedTest(const Shot& shot) {
    return showsNext(shot) && !showsMiddleButton(shot) && !showsWideTitle(shot);
}

// The configuration page: the same buttons, under "Network Configuration".
inline bool showsConfiguration(const Shot& shot) {
    return showsNext(shot) && !showsMiddleButton(shot) && showsWideTitle(shot);
}

inline bool showsMap(const Shot& shot) {
    return showsWorldMap(*shot.picture);
}

// The red pin that the map puts up and to the right of the place clicked.
inline bool pinsThePlace(const Shot& shot) {
    const int x = kMapX - 400 + 9;
    const int y = kMapY - 300 + 18;
    return countPoints(*shot.picture, {{x, y}, {x + 1, y + 1}, {x - 1, y - 1}},
                       [](const Rgb& c) { return c.r > 180 && c.g < 100 && c.b < 100; }) >= 2;
}

// From the wizard's first page to its world map with a place pinned: the
// connection test runs in full screen (the pointer is followed there only)
// and asks the web server (`tested` tells when it has), the speed test
// measures for three seconds, and the configuration page leads to the map.
// Finish, on the map, is the caller's. With `keepPages` a picture of each
// page is kept in the build folder (e2e-wizard-tested.png, e2e-speed-test.png,
// e2e-config.png, e2e-world-map.png).
inline void wizardToPinnedMap(const std::filesystem::path& dataFolder,
                              const std::function<bool()>& tested, bool keepPages = false) {
    using namespace std::chrono_literals;
    const auto keepPage = [&](const Shot& shot, const char* fileName) {
        if (keepPages) {
            EXPECT_TRUE(keep(shot, fileName)) << fileName;
        }
    };
    ASSERT_TRUE(clickThrough(dataFolder, kDesktopBoxX, kDesktopBoxY, showsFirstPageUnticked))
        << "the desktop box stayed ticked";
    ASSERT_TRUE(clickUntilSeen(kNextX, kNextY, tested)) << "the test did not reach the web server";
    // The page shows the test's outcome.
    std::this_thread::sleep_for(1s);
    keepPage(ProgramScreenshots::take(dataFolder, "F9", 10s), "e2e-wizard-tested.png");
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, showsSpeedTest)) << "no speed test";
    std::this_thread::sleep_for(5s);
    keepPage(ProgramScreenshots::take(dataFolder, "F9", 10s), "e2e-speed-test.png");
    const Shot configuration = clickUntil(dataFolder, kNextX, kNextY, showsConfiguration);
    ASSERT_TRUE(configuration.picture) << "no configuration page";
    keepPage(configuration, "e2e-config.png");
    ASSERT_TRUE(clickThrough(dataFolder, kNextX, kNextY, showsMap)) << "no world map";
    const Shot pinned = clickUntil(dataFolder, kMapX, kMapY, pinsThePlace);
    ASSERT_TRUE(pinned.picture) << "no pin on the map";
    keepPage(pinned, "e2e-world-map.png");
}

}  // namespace MenuWalk
