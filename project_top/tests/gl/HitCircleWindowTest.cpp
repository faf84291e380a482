/*
 * Checks the debug drawing of hit circles by reading single pixels back from a window. The fixture
 * paints a white disc as the debug skin, the test attaches four circles in different states to
 * game objects, and CircleView draws them in one pass. Points inside and just outside each circle
 * then tell whether its colour, size and roundness are right.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "gfx/Colours.h"
#include "support/EffectTextures.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"
#include "world/GameObject.h"
#include "world/HitCircle.h"

namespace {

// Draws the debug view of each of its circles.
class CircleView : public Renderable {
public:
    void draw() override {
        for (HitCircle* circle : circles) circle->drawDebug();
    }

    // Borrowed pointers: the circles have to live until the view has been drawn.
    std::vector<HitCircle*> circles;
};

// A window with a debug circle skin of 64 x 64 pixels: a white disc that
// fills its square. A copy of the picture goes into the build folder.
class HitCircleWindow : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        textures = std::make_unique<EffectTextures>();
        textures->addPainted("debugCircle", 64, 64, {[](int x, int y, int w, int h) {
                                 // Distances run from pixel centres, hence the half. With w = 64
                                 // the limit is 1024: pixel (0, 32) gives 992.5 and is white, the
                                 // corner (0, 0) gives 1984.5 and stays 0.
                                 const float dx = float(x) + 0.5f - float(w) / 2;
                                 const float dy = float(y) + 0.5f - float(h) / 2;
                                 return dx * dx + dy * dy < float(w * w) / 4 ? kWhiteWord : 0u;
                             }});
    }

    void TearDown() override {
        // The textures go before the base tears down, the reverse of SetUp().
        textures.reset();
        WindowFixture::TearDown();
    }

    // The colour at a world point at depth 0, as red, green and blue.
    uint32_t colourAt(const MemoryImageFile& picture, float x, float y) const {
        // The mask drops the top byte. Blue is the highest byte left and red the lowest, so the
        // blue background reads 0xFF0000.
        return picture.pImageData[size_t(pixelY(y)) * size_t(picture.width) + size_t(pixelX(x))] &
               0xFFFFFF;
    }

    std::unique_ptr<EffectTextures> textures;
};

TEST_F(HitCircleWindow, DebugViewShowsEachCircleAtItsSizeInTheColourOfItsState) {
    struct Shown {
        float x;
        bool bPrimary;
        bool bActive;
        bool bDormant;
        uint32_t colour;
    };
    // Rows one and two differ only in bPrimary, rows three and four only in bDormant, so each pair
    // shows what one flag changes.
    const std::vector<Shown> shown{{-300, false, true, false, 0x00FF40},
                                   {-100, true, true, false, 0x00FFFF},
                                   {100, true, false, false, 0x000080},
                                   {300, true, false, true, 0x000000}};
    const float radius = 60;
    // Declared before the circles and so destroyed after them: no circle outlives the object it is
    // attached to.
    std::vector<std::unique_ptr<GameObject>> holders;
    std::vector<std::unique_ptr<HitCircle>> circles;
    CircleView view;
    for (const Shown& s : shown) {
        holders.push_back(std::make_unique<GameObject>());
        const Vec3 position(s.x, 50, 0);
        holders.back()->set(nullptr, &position, nullptr, nullptr);
        // Dormancy belongs to the holder, while the other two flags are set on the circle itself.
        holders.back()->_bDormant = s.bDormant;
        circles.push_back(std::make_unique<HitCircle>());
        circles.back()->local_attach(holders.back().get(), Vec3(0, 0, 0), radius);
        circles.back()->_bPrimary = s.bPrimary;
        circles.back()->_bActive = s.bActive;
        view.circles.push_back(circles.back().get());
    }
    drawAlone(&view, UColor(0, 0, 255, 255));
    const std::unique_ptr<MemoryImageFile> picture = readPixels();
    const std::filesystem::path folder(ZRK_RUN_DIR);
    EXPECT_TRUE(PngFile::save(*picture, (folder.parent_path() / "hitcircles.png").string()));

    for (const Shown& s : shown) {
        EXPECT_EQ(colourAt(*picture, s.x, 50), s.colour) << s.x;
        EXPECT_EQ(colourAt(*picture, s.x + radius - 5, 50), s.colour) << s.x;
        EXPECT_EQ(colourAt(*picture, s.x, 50 - radius + 5), s.colour) << s.x;
        // Its width is the diameter, and it is round.
        EXPECT_EQ(colourAt(*picture, s.x + radius + 5, 50), 0xFF0000u) << s.x;
        // This point is 48 units off on both axes, about 68 from the centre: outside the circle of
        // 60, but inside its square, so a drawn square would fail here.
        EXPECT_EQ(colourAt(*picture, s.x + radius * 0.8f, 50 + radius * 0.8f), 0xFF0000u) << s.x;
    }
}

}  // namespace
