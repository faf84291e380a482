/*
 * Checks by reading back pixels what the screen stack draws over a screen: the frame time graph
 * and the frame rate text. Each test sets engine fields and settings directly, runs update() and
 * render() on the stack and stores the result of readPixels() in picture. isNear() and litShare()
 * look only at that picture, so it has to be read again after every render that is to be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/TimeKeeper.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/FakeClock.h"
#include "support/InstalledService.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"

namespace {

// A screen stack in a window over a screen that clears to black.
class ContextManagerWindow : public WindowFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base ends this method too, so nothing below runs without a
        // window.
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        global = std::make_unique<MenuGlobalWithoutMenu>();
        GLOBAL = global.get();
        textures = std::make_unique<EffectTextures>();
        textures->bPainted = true;
        textures->add("mousePointer", 16, 16, 2);
        stack = std::make_unique<ContextManager>();
        // litShare() counts every pixel that is not black, so the background must not add any.
        screen._clearColour = kBlack;
        stack->pushContext(&screen);
    }

    void TearDown() override {
        // The stack goes first, while the screen it was given and the global object still exist.
        // GLOBAL is cleared before its object is destroyed, so it never points to a dead one.
        stack.reset();
        textures.reset();
        GLOBAL = nullptr;
        global.reset();
        WindowFixture::TearDown();
    }

    // Whether the colour is within two pixels of the world point.
    bool isNear(float x, float y, UColor colour) const {
        // The mask drops the alpha byte, so only red, green and blue are compared.
        const uint32_t wanted = colour.toWord() & 0xFFFFFF;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = pixelX(x) + dx;
                const int py = pixelY(y) + dy;
                // Points at the view's edge are searched only as far as the picture reaches; one
                // wholly outside it counts as not found.
                if (px < 0 || py < 0 || px >= picture->width || py >= picture->height) continue;
                const size_t index = size_t(py) * size_t(picture->width) + size_t(px);
                if ((picture->pImageData[index] & 0xFFFFFF) == wanted) return true;
            }
        }
        return false;
    }

    // Pictures are kept in the build folder to be looked at.
    static std::string inBuildFolder(const char* fileName) {
        return (std::filesystem::path(ZRK_RUN_DIR).parent_path() / fileName).string();
    }

    // The share of lit pixels in the world rectangle.
    double litShare(float left, float top, float right, float bottom) const {
        int lit = 0;
        int all = 0;
        // Rows count downwards while world y grows upwards, so top must be the larger y. Swapped
        // edges give an empty rectangle and a share of 0, which would let a check for darkness
        // pass unnoticed.
        for (int py = pixelY(top); py < pixelY(bottom); ++py) {
            for (int px = pixelX(left); px < pixelX(right); ++px) {
                const size_t index = size_t(py) * size_t(picture->width) + size_t(px);
                if (picture->pImageData[index] & 0xFFFFFF) ++lit;
                ++all;
            }
        }
        return all ? double(lit) / double(all) : 0.0;
    }

    std::unique_ptr<MenuGlobalWithoutMenu> global;
    Context screen;
    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<ContextManager> stack;
    std::unique_ptr<MemoryImageFile> picture;
};

// The newest frames at the right edge: 100 frames at 80 fps, 200 at 40, the
// rest at 20; a limit of 200 fps draws the red line at 50 above the bottom.
TEST_F(ContextManagerWindow, FrameTimeGraphShowsTheRingNewestAtTheRight) {
    Jex& jex = engine.engine();
    jex.debugLevel = 1 << 4;
    jex._frameCount = 600;
    for (int i = 0; i < Jex::FPS_HISTORY_SIZE; ++i) {
        const int sample = i < 100 ? 80 : i < 300 ? 40 : 20;
        // i is the age of a sample in frames: the newest belongs to frame 600, and older ones go
        // backwards round the ring.
        jex._fpsHistory[(600 - i) % Jex::FPS_HISTORY_SIZE] = sample;
    }
    global->_settings.maxFps = 200;
    stack->update(0.0, 0.0);
    stack->render();
    picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("stack-graph.png")));
    // One unit across is one frame and one unit up is 4 fps, from the corner at (400, -300). So x
    // = 350 is 50 frames old, in the 80 fps part, and its bar ends 80 / 4 = 20 above the bottom.
    EXPECT_TRUE(isNear(350, 20 - 300, UColor(0, 128, 0, 255)));
    EXPECT_TRUE(isNear(200, 10 - 300, UColor(192, 192, 0, 255)));
    EXPECT_TRUE(isNear(0, 5 - 300, UColor(128, 0, 0, 255)));
    EXPECT_TRUE(isNear(100, 50 - 300, UColor(255, 0, 0, 255)));
    // 600 units from the right edge the red line must already have ended, so the graph does not
    // span the whole view.
    EXPECT_FALSE(isNear(-200, 50 - 300, UColor(255, 0, 0, 255)));
    EXPECT_FALSE(isNear(0, 0, UColor(255, 0, 0, 255)));
}

TEST_F(ContextManagerWindow, WithoutTheDebugBitNoGraphIsDrawn) {
    engine.engine()._fpsHistory[0] = 80;
    stack->update(0.0, 0.0);
    stack->render();
    picture = readPixels();
    // The place where a newest sample of 80 would end, at the right edge.
    EXPECT_FALSE(isNear(400, 20 - 300, UColor(0, 128, 0, 255)));
    EXPECT_FALSE(isNear(100, 25 - 300, UColor(255, 0, 0, 255)));
}

// A font of painted blocks shows where the text goes: the top right corner.
TEST_F(ContextManagerWindow, FrameRateTextSitsInTheTopRightCorner) {
    FakeClock::reset();
    TimeKeeper clock(FakeClock::now, FakeClock::sleep);
    // Declared after the clock it refers to, and so destroyed before it.
    InstalledService installed(engine.engine()._timeKeeper, clock);
    FontQuad font;
    // Glyphs for "." to "9".
    font.addSourceTexture(textures->add("small", 8, 12, 12), 46);
    global->_fontSmall = &font;
    global->_settings.bShowFps = 1;
    // The pointer's painted texture would otherwise light pixels that the checks below expect to
    // be black.
    screen.bShowPointer = false;
    engine.engine()._fps = 59.4;
    stack->update(0.0, 0.0);
    stack->render();
    picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("stack-fps.png")));
    // The shown rate is a float, so the double 59.4 is compared in its narrowed form.
    EXPECT_EQ(stack->_fpsShown, 59.4f);
    EXPECT_GT(litShare(360, 298, 398, 286), 0.3);
    // Everything left of x = 350 over the full height must stay black, which shows that the text
    // is confined to the corner.
    EXPECT_EQ(litShare(-400, 300, 350, -300), 0.0);
    screen.bHideFps = true;
    // There is no update() in between, so render() itself has to honour the flag.
    stack->render();
    picture = readPixels();
    EXPECT_EQ(litShare(360, 298, 398, 286), 0.0);
}

}  // namespace
