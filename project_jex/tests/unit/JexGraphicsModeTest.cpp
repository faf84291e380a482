/*
 * Puts JexGraphics::chooseMode through a table of requests. The function takes the wish for full
 * screen and the size by reference and overwrites them with its choice, using the driver's answer
 * about modes and the size of the desktop. Each row gives the inputs and the three values expected
 * afterwards. No window or device is opened here, so a new rule can be tested by adding a row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/JexGraphics.h"

namespace {

using Size = JexGraphics::ScreenSize;

struct ModeCase {
    const char* name;
    bool bFullScreen;
    Size request;
    JexGraphics::ModeAnswer answer;
    // Looked at only when the answer is MODES_LISTED; the other rows leave it empty.
    std::vector<Size> modes;
    Size desktop;
    bool bExpectFullScreen;
    Size expected;
};

const std::vector<Size> kFourModes = {{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};

TEST(JexGraphicsMode, ChoosesTheClosestModeTheDesktopAllows) {
    // A window steps down through fixed sizes until it is smaller than the desktop. The request of
    // 900 x 100 starts at 800 x 600 by its width alone; on a 700 x 450 desktop 640 x 480 is still
    // too high, so 512 x 384 is taken. The smallest size, 320 x 240, stands even where it does not
    // fit. Full screen without a usable mode turns into a window and starts from the largest size,
    // not from the request.
    const ModeCase cases[] = {
        {"window fits the desktop",
         false,
         {800, 600},
         JexGraphics::MODES_NONE,
         {},
         {1024, 768},
         false,
         {800, 600}},
        {"window as large as the desktop steps down",
         false,
         {800, 600},
         JexGraphics::MODES_NONE,
         {},
         {800, 600},
         false,
         {640, 480}},
        {"1024 window on a larger desktop",
         false,
         {1024, 768},
         JexGraphics::MODES_NONE,
         {},
         {1280, 1024},
         false,
         {1024, 768}},
        {"1024 window on a 1024 desktop",
         false,
         {1024, 768},
         JexGraphics::MODES_NONE,
         {},
         {1024, 768},
         false,
         {800, 600}},
        {"narrow request gives the smallest size",
         false,
         {500, 2000},
         JexGraphics::MODES_NONE,
         {},
         {4000, 4000},
         false,
         {320, 240}},
        {"only the width picks the start",
         false,
         {900, 100},
         JexGraphics::MODES_NONE,
         {},
         {700, 450},
         false,
         {512, 384}},
        {"nothing fits a tiny desktop",
         false,
         {800, 600},
         JexGraphics::MODES_NONE,
         {},
         {300, 200},
         false,
         {320, 240}},
        {"full screen exact mode",
         true,
         {800, 600},
         JexGraphics::MODES_LISTED,
         kFourModes,
         {1280, 1024},
         true,
         {800, 600}},
        {"full screen largest within the request",
         true,
         {700, 500},
         JexGraphics::MODES_LISTED,
         kFourModes,
         {1280, 1024},
         true,
         {640, 480}},
        {"full screen narrowest when none is within",
         true,
         {600, 400},
         JexGraphics::MODES_LISTED,
         {{1024, 768}, {800, 600}},
         {1280, 1024},
         true,
         {800, 600}},
        {"full screen without modes falls back to the largest window",
         true,
         {800, 600},
         JexGraphics::MODES_NONE,
         {},
         {1280, 1024},
         false,
         {1024, 768}},
        {"full screen with an empty list falls back to a window",
         true,
         {800, 600},
         JexGraphics::MODES_LISTED,
         {},
         {1024, 768},
         false,
         {800, 600}},
        {"every size offered keeps the request",
         true,
         {1152, 864},
         JexGraphics::MODES_ALL,
         {},
         {1280, 1024},
         true,
         {1152, 864}},
    };
    for (const ModeCase& c : cases) {
        // Copies, because chooseMode writes its result over them and the table is constant.
        bool fullScreen = c.bFullScreen;
        int width = c.request.width;
        int height = c.request.height;
        JexGraphics::chooseMode(fullScreen, width, height, c.answer, c.modes, c.desktop.width,
                                c.desktop.height);
        EXPECT_EQ(fullScreen, c.bExpectFullScreen) << c.name;
        EXPECT_EQ(width, c.expected.width) << c.name;
        EXPECT_EQ(height, c.expected.height) << c.name;
    }
}

}  // namespace
