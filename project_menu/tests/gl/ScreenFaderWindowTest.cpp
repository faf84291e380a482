#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gfx/Colours.h"
#include "gfx/MemoryImageFile.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"

namespace {

// A window and a global object whose settings ask for the soft edges. Each
// picture is the fader alone over white; a copy goes into the build folder
// to be looked at.
class ScreenFaderWindow : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_settings.detail = 1;
        GLOBAL = global.get();
    }

    void TearDown() override {
        GLOBAL = nullptr;
        global.reset();
        WindowFixture::TearDown();
    }

    // The shares of black pixels and of pixels that are not white in the
    // picture at the level.
    struct Shares {
        double black;
        double covered;
    };
    Shares drawAt(float level, const char* fileName) {
        ScreenFader fader;
        fader._level = fader._target = level;
        drawAlone(&fader, kWhite);
        picture = readPixels();
        EXPECT_TRUE(PngFile::save(*picture, (buildFolder() / fileName).string()));
        const size_t count = size_t(picture->width) * size_t(picture->height);
        size_t black = 0;
        size_t covered = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t rgb = picture->pImageData[i] & 0xFFFFFF;
            if (rgb == 0) ++black;
            if (rgb != 0xFFFFFF) ++covered;
        }
        return Shares{double(black) / double(count), double(covered) / double(count)};
    }

    bool isWhiteAt(float x, float y) const {
        const size_t index = size_t(pixelY(y)) * size_t(picture->width) + size_t(pixelX(x));
        return (picture->pImageData[index] & 0xFFFFFF) == 0xFFFFFF;
    }

    static std::filesystem::path buildFolder() {
        return std::filesystem::path(ZRK_RUN_DIR).parent_path();
    }

    std::unique_ptr<MenuGlobalWithoutMenu> global;
    std::unique_ptr<MemoryImageFile> picture;
};

TEST_F(ScreenFaderWindow, ArmsCloseInUntilTheScreenIsBlack) {
    EXPECT_EQ(drawAt(0.0f, "fader-0.00.png").covered, 0.0);
    const Shares quarter = drawAt(0.25f, "fader-0.25.png");
    // One thin turn each, half way in: the middle is still clear.
    EXPECT_TRUE(isWhiteAt(0, 0));
    EXPECT_TRUE(isWhiteAt(100, 50));
    const Shares half = drawAt(0.5f, "fader-0.50.png");
    const Shares full = drawAt(1.0f, "fader-1.00.png");
    EXPECT_GT(quarter.black, 0.03);
    EXPECT_GT(half.black, quarter.black + 0.2);
    EXPECT_EQ(full.black, 1.0);
}

TEST_F(ScreenFaderWindow, LowDetailDrawsHardEdges) {
    const Shares soft = drawAt(0.5f, "fader-0.50-soft.png");
    global->_settings.detail = 0;
    const Shares hard = drawAt(0.5f, "fader-0.50-hard.png");
    // The same solid arms; only the soft edges' grey goes.
    EXPECT_NEAR(hard.black, soft.black, 0.01);
    EXPECT_GT(soft.covered, hard.covered + 0.02);
    EXPECT_NEAR(hard.covered, hard.black, 0.01);
}

}  // namespace
