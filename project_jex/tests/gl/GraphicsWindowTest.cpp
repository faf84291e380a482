/*
 * Draws small scenes in a real window, reads the window's pixels back and compares the colours at
 * chosen world points. The fixture opens the window and a test may put generated images in files,
 * load them as textures and draw them through a context of their own. World points have their
 * origin at the window's centre with y upward, so the expected places follow from an image's size
 * and position. Other tests go through the settings, the camera, a restart of the presentation and
 * screenshots. Closing writes the settings back, so a test that changes them for a new device
 * closes the old one first.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TimeKeeper.h"
#include "gfx/Colours.h"
#include "gfx/DrawPrimitives.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "input/JexInput.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"
#include "support/InstalledService.h"
#include "support/WindowFixture.h"

namespace {

// The highest byte is alpha, followed by blue, green and, lowest, red. Yellow is thus red and
// green together, 0xFF00FFFF.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFF00FFFF;
constexpr uint32_t kCyan = 0xFFFFFF00;

// A window whose frame count is past the first frame, with test images.
class GraphicsWindow : public WindowFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns from here, so the engine is not touched after
        // it.
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        engine.engine()._frameCount = 5;
    }

    // Columns below width / 2 take the left colour: 0 to 49 of 100. The pixels lie row by row, so
    // i % width is the column.
    void writeImage(const char* name, int width, int height, uint32_t left, uint32_t right) {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = int(i % size_t(width)) < width / 2 ? left : right;
        }
        const std::vector<uint8_t> bytes = ImageFixtures::makeTGA(width, height, pixels);
        writeFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // The colour (without alpha) of the window pixel under a world point at depth 0.
    uint32_t colourAt(float x, float y) {
        // The whole window is read again at each call, so the answer follows whatever was drawn
        // last. The point must lie inside the window, as the index is not checked.
        std::unique_ptr<MemoryImageFile> image = readPixels();
        const size_t index = size_t(pixelY(y)) * size_t(image->width) + size_t(pixelX(x));
        // Alpha is set to full, so that the result can be compared with the colour constants
        // whatever alpha the window holds.
        return image->pImageData[index] | 0xFF000000;
    }

    // Draws the drawable alone, through a context that clears to black.
    static void drawScene(Renderable* drawable) { drawAlone(drawable, UColor(0, 0, 0, 1)); }
};

TEST_F(GraphicsWindow, OpensTheWindowAndWritesBackItsSettings) {
    EXPECT_FALSE(graphics->bFullScreen);
    EXPECT_GT(graphics->screenWidth, 0);
    EXPECT_GE(graphics->bitsPerPixel, 16);
    // The aspect is height over width: 3 / 4, not 4 / 3.
    EXPECT_FLOAT_EQ(graphics->aspect, 0.75f);
    const int width = graphics->screenWidth;
    for (const char* key : {"fovWidth", "fovHeight", "bUseVSync", "bSimulate256x256TextureHW"}) {
        EXPECT_TRUE(config->hasKey("JexGraphics", key)) << key;
    }
    // A wrong width is planted, so that finding the real one afterwards proves that closing wrote
    // it.
    config->setInt("JexGraphics", "screenWidth", 1);
    closeWindow();
    EXPECT_EQ(config->getInt("JexGraphics", "screenWidth"), width);
}

// The camera reads the device's logical screen in whole units: an odd size
// halves and quarters toward zero, where the game's places have always stood
// on every peer.
TEST_F(GraphicsWindow, CameraGivesTheViewInWholeUnits) {
    struct Case {
        int32_t width, height;
        float fovWidth, fovHeight, halfWidth, halfHeight, quarterWidth, quarterHeight;
    };
    // 603 / 4 is 150.75 and must give 150, and 767 / 4 is 191.75 and must give 191; rounding to
    // the nearest would give 151 and 192.
    for (const Case& c : {Case{801, 603, 801, 603, 400, 301, 200, 150},
                          Case{1023, 767, 1023, 767, 511, 383, 255, 191}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The camera reads these members when it is asked, so writing them is enough and no window
        // has to be opened for the second case.
        graphics->fovWidth = c.width;
        graphics->fovHeight = c.height;
        EXPECT_EQ(c.fovWidth, Camera::fovWidth());
        EXPECT_EQ(c.fovHeight, Camera::fovHeight());
        EXPECT_EQ(c.halfWidth, Camera::halfWidth());
        EXPECT_EQ(c.halfHeight, Camera::halfHeight());
        EXPECT_EQ(c.quarterWidth, Camera::quarterWidth());
        EXPECT_EQ(c.quarterHeight, Camera::quarterHeight());
    }
}

// A configured logical screen of 1024 x 0 is one size for every reader: the
// device (whose members the fonts read), the camera that lays out the game,
// the projection the window draws with and the pointer's area all take the
// default 800 x 600.
TEST_F(GraphicsWindow, LogicalScreenWithAZeroSideIsTheDefaultForEveryReader) {
    // Closing writes the old settings back, so it comes before the new values are set, and these
    // before the next device is made.
    closeWindow();
    config->setInt("JexGraphics", "fovWidth", 1024);
    config->setInt("JexGraphics", "fovHeight", 0);
    config->setBool("JexInput", "bTrackMouse", false);
    config->setBool("JexInput", "bTrackJoystick", false);
    installedGraphics.emplace(engine.engine()._graphics, std::make_unique<JexGraphics>());
    graphics = engine.engine()._graphics.get();
    // One zero side discards both values: the valid 1024 is not kept beside a default height.
    EXPECT_EQ(graphics->fovWidth, 800);
    EXPECT_EQ(graphics->fovHeight, 600);
    EXPECT_FLOAT_EQ(graphics->aspect, 0.75f);
    EXPECT_EQ(Camera::fovWidth(), 800.0f);
    EXPECT_EQ(Camera::fovHeight(), 600.0f);
    EXPECT_FLOAT_EQ(Camera::aspect(), 0.75f);
    const ViewRect view = Camera().getVisibleRect(0.0f);
    EXPECT_FLOAT_EQ(view.left, -400.0f);
    EXPECT_FLOAT_EQ(view.top, 300.0f);
    EXPECT_FLOAT_EQ(view.right, 400.0f);
    EXPECT_FLOAT_EQ(view.bottom, -300.0f);

    // The view's upper left quarter fills the window's upper left quarter.
    graphics->clear(0x000000FF);
    // With a view still 1024 wide, the left edge at -400 would fall (512 - 400) / 1024, about 11
    // percent, into the window, and the pixel at 1, 1 would stay red.
    DrawPrimitives::drawFilledRect(ViewRect{-400, 300, 0, 0}, kGreen);
    const std::unique_ptr<MemoryImageFile> image = readPixels();
    const int w = image->width, h = image->height;
    // Takes window pixels counted from the upper left, not world points, so the check does not
    // lean on the fixture's own mapping.
    const auto pixel = [&](int x, int y) {
        return image->pImageData[size_t(y) * size_t(w) + size_t(x)] | 0xFF000000;
    };
    // The points keep two pixels away from the edges through the window's centre, where rounding
    // could decide the colour.
    for (const auto& [x, y] : {std::pair{1, 1}, {w / 2 - 2, h / 2 - 2}, {w / 4, h / 4}}) {
        EXPECT_EQ(pixel(x, y), kGreen) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{w / 2 + 2, h / 4}, {w / 4, h / 2 + 2}, {w - 2, h - 2}}) {
        EXPECT_EQ(pixel(x, y), kRed) << x << ", " << y;
    }

    JexInput input;
    input.resetMouseArea();
    // The area is the logical screen, not the window's pixels, and the pointer is put in its
    // middle: 800 / 2 and 600 / 2.
    EXPECT_EQ(input._mouseArea[2], 800.0f);
    EXPECT_EQ(input._mouseArea[3], 600.0f);
    EXPECT_EQ(input._mousePos.x, 400.0f);
    EXPECT_EQ(input._mousePos.y, 300.0f);
}

TEST_F(GraphicsWindow, ClearsAndDrawsRectanglesAndVertexBuffers) {
    // The odd alpha of 0x12 has no effect on the comparison, because colourAt replaces it.
    graphics->clear(0x120000FF);
    EXPECT_EQ(colourAt(-200, -150), kRed);
    DrawPrimitives::drawFilledRect(ViewRect{-400, 300, 0, 0}, kGreen);
    // The outline and the line below pass none of the points that are read at the end.
    DrawPrimitives::drawRectOutline(ViewRect{-10, 10, 10, -10}, kBlue);
    DrawPrimitives::drawLine(ViewRect{-300, -100, 300, -100}, kBlue);
    VertexBuffer buffer(4);
    // The corners go in zigzag order, as a triangle strip needs: corners 0, 1, 2 and 1, 2, 3
    // together fill the lower right quarter. Going around the rectangle would leave a gap.
    const float corners[4][2] = {{0, 0}, {400, 0}, {0, -300}, {400, -300}};
    for (int i = 0; i < 4; ++i) {
        buffer.vertices[i] = Vertex{0, 0, 0, 0, 0, 0, corners[i][0], corners[i][1], 0};
    }
    buffer.setColour(kBlue, true);
    // The vertices already hold world positions, so a transformation left over from earlier
    // drawing would move them.
    graphics->loadIdentity();
    buffer.draw(nullptr, PRIMITIVE_TRIANGLE_STRIP);
    EXPECT_EQ(colourAt(-200, 150), kGreen);
    EXPECT_EQ(colourAt(200, -150), kBlue);
    EXPECT_EQ(colourAt(200, 150), kRed);
    EXPECT_EQ(colourAt(-200, -150), kRed);
}

TEST_F(GraphicsWindow, DrawsTexturedQuadsAtTheirPlacement) {
    writeImage("sprite.tga", 100, 60, kYellow, kCyan);
    Texture texture("sprite.tga", 0);
    Renderable* drawable = new Renderable();
    const Vec3 position(100, 50, 0);
    // The position is the quad's centre: 100 x 60 pixels at 100, 50 cover x 50 to 150 and y 20 to
    // 80, with the colours meeting at x 100. The point at y 90 is just above it.
    drawable->set(texture.skins[0].get(), &position, nullptr, nullptr);
    drawScene(drawable);
    EXPECT_EQ(colourAt(75, 50), kYellow);
    EXPECT_EQ(colourAt(125, 50), kCyan);
    EXPECT_EQ(colourAt(100, 90), kBlackWord);
    // Scaling keeps the centre, so the quad now covers x 0 to 200 and y -10 to 110.
    drawable->setScale(2.0f);
    drawScene(drawable);
    EXPECT_EQ(colourAt(10, 50), kYellow);
    EXPECT_EQ(colourAt(190, 100), kCyan);
    // The drawable was given a plain pointer to the texture's skin, so it goes before the texture
    // does.
    delete drawable;
}

TEST_F(GraphicsWindow, MosaicTextureDrawsAsOnePicture) {
    writeImage("wide.tga", 300, 200, kRed, kGreen);
    Texture texture("wide.tga", 0);
    ASSERT_EQ(texture.subTextureRoot->countChildren(), 2);
    Renderable* drawable = new Renderable();
    drawable->set(texture.skins[0].get(), nullptr, nullptr, nullptr);
    drawScene(drawable);
    // The picture spans x -150 to 150 and y -100 to 100. Points near both sides and on either side
    // of x 106, where pixel column 256 falls, show a part that is absent or misplaced.
    for (float x : {-140.0f, -100.0f, -10.0f}) EXPECT_EQ(colourAt(x, 0), kRed) << x;
    for (float x : {10.0f, 100.0f, 140.0f}) EXPECT_EQ(colourAt(x, 90), kGreen) << x;
    EXPECT_EQ(colourAt(0, 110), kBlackWord);
    delete drawable;
}

TEST_F(GraphicsWindow, TextureIsUploadedAgainAtItsFirstBindAfterARestart) {
    writeImage("sprite.tga", 100, 60, kYellow, kCyan);
    Texture texture("sprite.tga", 0);
    Renderable* drawable = new Renderable();
    drawable->set(texture.skins[0].get(), nullptr, nullptr, nullptr);
    JexBase::broadcastJEXmodeChange(2, 1);
    // OpenGL gives no texture the name 0, so 0 here means that nothing is uploaded, and any other
    // value after drawing means a new upload.
    EXPECT_EQ(texture.glTexHandle, 0u);
    graphics->restorePresentation(1);
    graphics->setGlobalRenderState();
    drawScene(drawable);
    EXPECT_NE(texture.glTexHandle, 0u);
    EXPECT_EQ(colourAt(-25, 0), kYellow);
    EXPECT_EQ(colourAt(25, 0), kCyan);
    delete drawable;
}

// The loader and the options screens apply settings in frames that run while
// the window is inactive: the window keeps its size until it is active again,
// then the restart makes it anew at the new size.
TEST_F(GraphicsWindow, NewSizeChosenWhileInactiveIsAppliedOnceTheWindowIsActive) {
    FakeClock::reset();
    Jex& jex = engine.engine();
    InstalledService<TimeKeeper> clock(
        jex._timeKeeper, std::make_unique<TimeKeeper>(FakeClock::now, FakeClock::sleep));
    jex._frameTimer.start(0.01);
    // SDL reports the last window's size as the desktop's once a window of
    // this process has been open; the virtual display is 1024 x 768.
    graphics->desktopWidth = 1024;
    graphics->desktopHeight = 768;
    const int oldWidth = graphics->screenWidth;
    // Picks a size that differs from the present one, 640 x 480 or 800 x 600, as otherwise an
    // unchanged surface would prove nothing.
    const int newWidth = oldWidth == 800 ? 640 : 800;
    // Asks SDL anew at each call, because the restart replaces the surface and a kept pointer
    // would go stale.
    auto surfaceWidth = [] { return SDL_GetVideoSurface()->w; };
    ASSERT_EQ(surfaceWidth(), oldWidth);
    jex.bActive = false;
    jex.frame(nullptr);
    ASSERT_EQ(jex._mode, MODE_INACTIVE);
    graphics->changePresentationParameters(newWidth, newWidth * 3 / 4, false, false, false);
    ASSERT_TRUE(jex.bRestartPresentation);
    // Several inactive frames must leave the pending restart alone, not merely the first.
    for (int i = 0; i < 3; ++i) jex.frame(nullptr);
    EXPECT_EQ(jex._mode, MODE_INACTIVE);
    EXPECT_EQ(surfaceWidth(), oldWidth);
    jex.bActive = true;
    // Back to active, then a full frame that drops the presentation, then the
    // surface made again, then active.
    for (int mode : {MODE_OK, MODE_LOST, MODE_INACTIVE, MODE_OK}) {
        jex.frame(nullptr);
        EXPECT_EQ(jex._mode, mode);
    }
    EXPECT_FALSE(jex.bRestartPresentation);
    EXPECT_EQ(surfaceWidth(), newWidth);
    EXPECT_EQ(SDL_GetVideoSurface()->h, newWidth * 3 / 4);
}

TEST_F(GraphicsWindow, TextureCountsOncePerFrameInTheStatistics) {
    Texture texture(64, 64, 0);
    for (int i = 0; i < 3; ++i) texture.bind();
    EXPECT_EQ(JEX->_frameStats[STAT_TEXTURES], 1);
    // A 64 x 64 texture is counted as 256 x 256, 65536 pixels instead of 4096.
    EXPECT_EQ(JEX->_frameStats[STAT_TEXTURE_PIXELS], 256 * 256);
}

TEST_F(GraphicsWindow, ScreenshotIsAJpegThatDecodesAgain) {
    graphics->clear(kRed);
    graphics->saveScreenshot("shot.jpg");
    graphics->saveScreenshot("shot.png");
    // A name ending in .png yields no file at all, rather than a JPEG under that name.
    EXPECT_FALSE(files.exists("shot.png"));
    MemoryImageFile shot("shot.jpg", false);
    EXPECT_EQ(shot.width, graphics->screenWidth);
    EXPECT_EQ(shot.height, graphics->screenHeight);
    // Four bytes a pixel, ten rows down and ten columns in. JPEG loses precision, so the red,
    // green and blue bytes are held to limits, not to exact values.
    const uint8_t* pixel = shot.pixelBytes() + (size_t(shot.width) * 10 + 10) * 4;
    EXPECT_GT(pixel[0], 240);
    EXPECT_LT(pixel[1], 16);
    EXPECT_LT(pixel[2], 16);
}

TEST_F(GraphicsWindow, ScreenshotThatCannotBeWrittenIsToldOnStandardError) {
    ::testing::internal::CaptureStderr();
    // The folder does not exist, so the write fails and the system's text for that error ends the
    // message.
    graphics->saveScreenshot("absent/shot.jpg");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZRKXmasdemo: cannot write the screenshot 'absent/shot.jpg': No such file or "
              "directory\n");
}

}  // namespace
