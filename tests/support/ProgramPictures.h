#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

#include "gfx/MemoryImageFile.h"
#include "support/DesktopInput.h"
#include "support/PngFile.h"
#include "support/ProgramScreenshots.h"
#include "support/WaitFor.h"

// Reading the program's pictures (F9 screenshots) in the view's units: 800 x
// 600 with the origin in the middle and y growing upward, whatever the
// window's size.
namespace ProgramPictures {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The point in the picture's own column and row, from its top left corner.
inline Rgb pixelAt(const MemoryImageFile& picture, int column, int row) {
    const uint32_t word = picture.pImageData[size_t(row) * size_t(picture.width) + size_t(column)];
    return {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF)};
}

// The picture's column and row of a view position.
inline int columnOf(const MemoryImageFile& picture, int x) {
    return std::min(picture.width - 1, (x + 400) * picture.width / 800);
}

inline int rowOf(const MemoryImageFile& picture, int y) {
    return std::min(picture.height - 1, (300 - y) * picture.height / 600);
}

inline Rgb at(const MemoryImageFile& picture, int x, int y) {
    return pixelAt(picture, columnOf(picture, x), rowOf(picture, y));
}

inline int countPoints(const MemoryImageFile& picture,
                       std::initializer_list<std::pair<int, int>> points,
                       const std::function<bool(const Rgb&)>& test) {
    int count = 0;
    for (const auto& [x, y] : points) count += test(at(picture, x, y)) ? 1 : 0;
    return count;
}

// The menu backdrop's stars in the left fifth of the view.
inline bool showsStars(const MemoryImageFile& picture) {
    int lit = 0;
    for (int y = -300; y < 300; ++y) {
        for (int x = -400; x < -240; ++x) {
            const Rgb c = at(picture, x, y);
            lit += c.r > 150 && c.g > 150 && c.b > 150 ? 1 : 0;
        }
    }
    return lit > 40;
}

// Dark blue menu buttons at the points.
inline int buttonsAt(const MemoryImageFile& picture,
                     std::initializer_list<std::pair<int, int>> points) {
    return countPoints(picture, points, [](const Rgb& c) { return c.b > 60 && c.b > c.r + 30; });
}

// The main menu's dark blue buttons: the lower two of the middle column and
// the quit button.
inline bool showsMenuButtons(const MemoryImageFile& picture) {
    return buttonsAt(picture, {{-100, -195},
                               {100, -195},
                               {-100, -145},
                               {100, -145},
                               {-340, -240},
                               {-200, -255}}) >= 4;
}

// A test of one picture of the program: whether it shows a screen.
using ShotTest = std::function<bool(const ProgramScreenshots::Shot&)>;

// The game chooser over the stars: its bottom row (Cancel, Help and Next)
// and its column of five choice boxes, each looked at beside its middle,
// where the chosen one has its mark. The game settings screens share the
// bottom row but have no such column.
inline bool showsChooser(const ProgramScreenshots::Shot& shot) {
    return showsStars(*shot.picture) &&
           buttonsAt(*shot.picture, {{-340, -240}, {-20, -240}, {20, -240}, {340, -240}}) == 4 &&
           buttonsAt(*shot.picture,
                     {{-212, 138}, {-212, 63}, {-212, -12}, {-212, -87}, {-212, -162}}) == 5;
}

// The bottom row's corner buttons over the stars: Cancel or Back, and Next,
// on the chooser and the screens after it, which the screen they lead to (a
// session, a game) does not show.
inline bool showsNext(const ProgramScreenshots::Shot& shot) {
    return showsStars(*shot.picture) &&
           buttonsAt(*shot.picture, {{-340, -240}, {300, -240}, {340, -240}}) == 3;
}

// The options menu: its column of six buttons, Back and Help below it, and
// no Next.
inline bool showsOptionsMenu(const ProgramScreenshots::Shot& shot) {
    return buttonsAt(*shot.picture,
                     {{-100, 100}, {100, 100}, {-100, 0}, {100, 0}, {-100, -100}, {100, -100}}) ==
               6 &&
           buttonsAt(*shot.picture, {{-340, -240}, {-20, -240}}) == 2 &&
           buttonsAt(*shot.picture, {{340, -240}}) == 0;
}

// The share of the picture's points in the view rectangle that are lit
// (text, stars): each channel above 180.
inline double litShare(const MemoryImageFile& picture, int left, int right, int bottom, int top) {
    int lit = 0;
    int all = 0;
    for (int row = rowOf(picture, top); row < rowOf(picture, bottom); ++row) {
        for (int column = columnOf(picture, left); column < columnOf(picture, right); ++column) {
            const Rgb c = pixelAt(picture, column, row);
            lit += std::min({c.r, c.g, c.b}) > 180 ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 0.0 : double(lit) / all;
}

// A title wider than 280 view units, whose letters reach both ends of the
// strip beside a short title's ("Network Configuration" against "Speed
// Test"): over a seventh of the points there lit, where stars light a few.
inline bool showsWideTitle(const ProgramScreenshots::Shot& shot) {
    return litShare(*shot.picture, 140, 220, 238, 262) > 0.15 &&
           litShare(*shot.picture, -220, -140, 238, 262) > 0.15;
}

// The solo screen: the continue and new-mission buttons on the left, the
// career panel's title bar on the right.
inline bool showsSoloScreen(const ProgramScreenshots::Shot& shot) {
    return buttonsAt(*shot.picture, {{-315, 150}, {-315, 75}, {150, 165}, {300, 165}}) == 4;
}

// The middle button of the bottom row: Help on the chooser and the network
// wizard's first pages, which its speed test and later pages do not show.
inline bool showsMiddleButton(const ProgramScreenshots::Shot& shot) {
    return buttonsAt(*shot.picture, {{-20, -240}, {20, -240}}) == 2;
}

// The mark (a light diamond) in the middle of a chosen box, at a place given
// as MenuPlaces gives them (view units from the bottom left corner), where
// the box is clicked: a row of the chooser, a mission or a difficulty of the
// solo screen, a box of the network wizard.
inline ShotTest marksChoiceAt(int viewX, int viewY) {
    return [viewX, viewY](const ProgramScreenshots::Shot& shot) {
        const Rgb c = at(*shot.picture, viewX - 400, viewY - 300);
        return std::min({c.r, c.g, c.b}) > 150;
    };
}

// A picture that no longer shows the screen: the click on it was seen.
inline ShotTest leaves(ShotTest shows) {
    return
        [shows = std::move(shows)](const ProgramScreenshots::Shot& shot) { return !shows(shot); };
}

// The share of the points of a view rectangle (2-unit grid) with the HUD
// panels' dark blue.
inline double panelShare(const MemoryImageFile& picture, int left, int top, int right, int bottom) {
    int panel = 0;
    int all = 0;
    for (int y = bottom; y < top; y += 2) {
        for (int x = left; x < right; x += 2) {
            const Rgb c = at(picture, x, y);
            panel += c.r < 45 && c.b > 35 && c.b < 90 && c.b - c.r > 15 ? 1 : 0;
            ++all;
        }
    }
    return double(panel) / all;
}

// The HUD's score panel in the top left corner and its counter panel in the
// bottom left, where the menus show a nearly black sky. The score panel is
// looked at in its strip below the score and the heat bar: the score's
// digits reach further into the panel the larger it grows (from six
// characters on they cover half of it).
inline bool showsHud(const MemoryImageFile& picture) {
    return panelShare(picture, -396, 282, -180, 276) > 0.5 &&
           panelShare(picture, -330, -284, -260, -298) > 0.5;
}

// The HUD's counter panel in the bottom left corner alone. Story scenes hide
// the whole HUD.
inline bool showsHudCounters(const MemoryImageFile& picture) {
    return panelShare(picture, -330, -284, -260, -298) > 0.5;
}

// Taps the first player's fire key, which skips a story scene, until the
// game's HUD shows: new games open with the story overlay.
inline bool skipStoryUntilHud(const ProgramScreenshots::Shot& shot) {
    if (showsHud(*shot.picture)) return true;
    tapKeys("space");
    return false;
}

// Taps space, which skips the start-up screens, until the main menu shows.
inline bool skipToMainMenu(const ProgramScreenshots::Shot& shot) {
    if (showsMenuButtons(*shot.picture)) return true;
    tapKeys("space");
    return false;
}

// The network wizard's world map: its land and sea fill the middle of the
// view.
inline bool showsWorldMap(const MemoryImageFile& picture) {
    int coloured = 0;
    for (int y = -100; y <= 100; y += 20) {
        for (int x = -200; x <= 200; x += 20) {
            const Rgb c = at(picture, x, y);
            coloured += (c.g > 60 || c.b > 90) && c.r < 200 ? 1 : 0;
        }
    }
    return coloured > 150;
}

// While the program makes its window again (full screen to a window and
// back, as the network wizard does around its test) it takes no pointer
// moves: the click is tried again a little later.
inline bool clickWhenReady(int viewX, int viewY) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (clickAt(viewX, viewY)) return true;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return false;
}

inline std::filesystem::path inBuildFolder(const char* fileName) {
    return std::filesystem::path(ZRK_RUN_DIR).parent_path() / fileName;
}

// Takes pictures until one satisfies the test; an empty shot when none did
// in time.
inline ProgramScreenshots::Shot shootUntil(
    const std::filesystem::path& dataFolder,
    const std::function<bool(const ProgramScreenshots::Shot&)>& test, std::chrono::seconds limit,
    const std::string& keys = "F9") {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        ProgramScreenshots::Shot shot =
            ProgramScreenshots::take(dataFolder, keys, std::chrono::seconds(10));
        if (shot.picture && test(shot)) return shot;
    }
    return ProgramScreenshots::Shot();
}

// One step of a test that clicks: clicks at the view position, then takes
// pictures until one shows what the click leads to (leadsTo); when none does
// in `perClick`, the click went unseen and is made again, three times at
// most. A press can go unseen in the frames while a screen comes in, while
// the program makes its window again, or when the program, slow on a busy
// machine, takes the pointer's last move and the press in one frame, before
// the button under it has lit. After each click the pointer is pushed aside,
// so that it covers and lights nothing that the pictures are read for. Each
// click gets `perClick` for the screen to change, so that a slow screen is
// not clicked twice. The pictures are taken with `keys` (see shootUntil).
// The shot that showed it, or an empty shot.
inline ProgramScreenshots::Shot clickUntil(const std::filesystem::path& dataFolder, int viewX,
                                           int viewY, const ShotTest& leadsTo,
                                           std::chrono::seconds perClick = std::chrono::seconds(20),
                                           const std::string& keys = "F9") {
    for (int click = 0; click < 3; ++click) {
        if (!clickWhenReady(viewX, viewY)) break;
        pushPointerAside();
        ProgramScreenshots::Shot shot = shootUntil(dataFolder, leadsTo, perClick, keys);
        if (shot.picture) return shot;
    }
    return ProgramScreenshots::Shot();
}

// clickUntil for what a picture does not show (a request that a server
// logs, the program's end): `seen` is asked instead. Whether it was seen.
inline bool clickUntilSeen(int viewX, int viewY, const std::function<bool()>& seen,
                           std::chrono::seconds perClick = std::chrono::seconds(20)) {
    for (int click = 0; click < 3; ++click) {
        // A click that ends the program takes its window away.
        if (!clickWhenReady(viewX, viewY)) return seen();
        pushPointerAside();
        if (waitFor(seen, perClick)) return true;
    }
    return false;
}

// clickUntil for a test's steps that need only know it worked.
inline bool clickThrough(const std::filesystem::path& dataFolder, int viewX, int viewY,
                         const ShotTest& leadsTo,
                         std::chrono::seconds perClick = std::chrono::seconds(20)) {
    return clickUntil(dataFolder, viewX, viewY, leadsTo, perClick).picture != nullptr;
}

// Keeps the picture in the build folder, to be looked at.
inline bool keep(const ProgramScreenshots::Shot& shot, const char* fileName) {
    return shot.picture && PngFile::save(*shot.picture, inBuildFolder(fileName).string());
}

}  // namespace ProgramPictures
