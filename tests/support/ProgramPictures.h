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

// The game chooser's bottom row over the stars: Cancel, Help and Next.
inline bool showsChooser(const ProgramScreenshots::Shot& shot) {
    return showsStars(*shot.picture) &&
           buttonsAt(*shot.picture, {{-340, -240}, {-20, -240}, {20, -240}, {340, -240}}) == 4;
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

// Clicks at the view position until a picture satisfies the test, at most
// three times: a press in the frames while a page comes in, or while the
// program makes its window again, can go unseen. Each click gets `perClick`
// for the screen to change, so that a slow page is not clicked twice. An
// empty shot when no picture satisfied the test.
inline ProgramScreenshots::Shot clickUntil(
    const std::filesystem::path& dataFolder, int viewX, int viewY,
    const std::function<bool(const ProgramScreenshots::Shot&)>& test,
    std::chrono::seconds perClick = std::chrono::seconds(20)) {
    for (int click = 0; click < 3; ++click) {
        if (!clickWhenReady(viewX, viewY)) break;
        ProgramScreenshots::Shot shot = shootUntil(dataFolder, test, perClick);
        if (shot.picture) return shot;
    }
    return ProgramScreenshots::Shot();
}

// Keeps the picture in the build folder, to be looked at.
inline bool keep(const ProgramScreenshots::Shot& shot, const char* fileName) {
    return shot.picture && PngFile::save(*shot.picture, inBuildFolder(fileName).string());
}

}  // namespace ProgramPictures
