#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "files/ResourceManager.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/InstalledService.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"
#include "widgets/FramePanel.h"
#include "widgets/FramePanelAnimated.h"
#include "widgets/MessageLog.h"

namespace {

const UColor kNight(16, 16, 40, 255);

// A window with the menus' textures painted by the test (stars, a flake, the
// button artwork, a green swatch), a medium font of painted blocks and a
// global object that holds it. Each picture goes into the build folder to be
// looked at.
class FurnitureWindow : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        textures = std::make_unique<EffectTextures>();
        textures->bPainted = true;
        paintTextures();
        font = std::make_unique<FontQuad>();
        // Four pages of 24 glyphs (a texture holds at most 256 x 256 here)
        // for the symbols 33 to 128.
        for (const char* page : {"medium-1", "medium-2", "medium-3", "medium-4"})
            font->addSourceTexture(textures->add(page, 8, 12, 24), FontQuad::CONTINUE_NUMBERING);
        // The string cache copies glyphs from kept source images, which
        // painted pages do not keep.
        font->bUseStringCache = 0;
        config->setBool("JexInput", "bTrackMouse", false);
        config->setBool("JexInput", "bTrackJoystick", false);
        input = std::make_unique<JexInput>();
        installedInput.emplace(engine.engine()._input, *input);
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_fontMedium = font.get();
        GLOBAL = global.get();
    }

    void TearDown() override {
        GLOBAL = nullptr;
        global.reset();
        installedInput.reset();
        input.reset();
        font.reset();
        textures.reset();
        painted.clear();
        WindowFixture::TearDown();
    }

    // frames skins of frameWidth x height side by side, each pixel as the
    // painter gives it (an R, G, B, A word, red in the low byte), indexed as
    // "name" and "name:0", "name:1", ...
    void paint(const char* name, int frameWidth, int height, int frames,
               const std::function<uint32_t(int, int)>& painter) {
        MemoryImageFile image(frameWidth * frames, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < frameWidth * frames; ++x)
                image.pImageData[size_t(y) * size_t(image.width) + size_t(x)] =
                    painter(x % frameWidth, y);
        }
        auto texture = std::make_unique<Texture>(&image);
        texture->skins.clear();
        for (int i = 0; i < frames; ++i) {
            auto* quad = new Quad();
            quad->pTexture = texture.get();
            quad->pixelRect = PixelRect{i * frameWidth, 0, height, (i + 1) * frameWidth};
            quad->uvRect = texture->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            texture->skins.emplace_back(quad);
            textures->resources.addResource(formatString("%s:%d", name, i), quad);
        }
        textures->resources.addResource(name, texture.get());
        painted.push_back(std::move(texture));
    }

    void paintTextures() {
        // A few stars of one and two pixels on black.
        std::srand(3);
        std::vector<int> stars;
        for (int i = 0; i < 14; ++i) stars.push_back((std::rand() % 128) * 128 + std::rand() % 128);
        paint("starfield", 128, 128, 1, [&](int x, int y) -> uint32_t {
            const int at = y * 128 + x;
            for (size_t i = 0; i < stars.size(); ++i) {
                const int star = stars[i];
                if (at == star || (i % 3 == 0 && (at == star + 1 || at == star + 128)))
                    return 0xFFF0E8E0u;
            }
            return 0xFF000000u;
        });
        // A soft white disc with six arms.
        paint("snowFlake", 32, 32, 1, [](int x, int y) -> uint32_t {
            const float dx = float(x) - 15.5f;
            const float dy = float(y) - 15.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx) * 3.0f;
            const bool bArm = r < 15.0f && std::fabs(std::sin(angle)) < 0.25f;
            const float core = std::clamp(1.0f - r / 7.0f, 0.0f, 1.0f);
            const uint32_t alpha = bArm ? 230u : uint32_t(core * 255.0f);
            return (alpha << 24) | 0xFFFFFFu;
        });
        // Light bevel around a translucent dark blue face; the second frame
        // (the variant) in a warmer tone.
        paint("gui-game-button", 64, 60, 4, [](int x, int y) -> uint32_t {
            const int edge = std::min(std::min(x, 63 - x), std::min(y, 59 - y));
            if (edge < 2) return 0xFF302020u;
            if (edge < 6) return 0xFFC0B0A0u;
            return 0xD0603010u;
        });
        paint("swatch", 40, 20, 1, [](int, int) { return 0xFF00C000u; });
    }

    // The colour at a world point at depth 0 of the last picture.
    UColor at(float x, float y) const {
        const size_t index = size_t(pixelY(y)) * size_t(picture->width) + size_t(pixelX(x));
        return UColor(picture->pImageData[index]);
    }

    void save(const char* fileName) {
        picture = readPixels();
        const auto folder = std::filesystem::path(ZRK_RUN_DIR).parent_path();
        EXPECT_TRUE(PngFile::save(*picture, (folder / fileName).string()));
    }

    // Pixels of the picture whose three channels are all above the level.
    int brightPixels(int level) const {
        int count = 0;
        for (int i = 0; i < picture->width * picture->height; ++i) {
            const UColor pixel(picture->pImageData[i]);
            if (pixel.r > level && pixel.g > level && pixel.b > level) ++count;
        }
        return count;
    }

    void setFrameLength(double seconds) {
        engine.engine()._frameTimer._prevTick = 0.0;
        engine.engine()._frameTimer._lastTick = seconds;
    }

    std::unique_ptr<EffectTextures> textures;
    std::vector<std::unique_ptr<Texture>> painted;
    std::unique_ptr<FontQuad> font;
    std::unique_ptr<JexInput> input;
    std::optional<InstalledService<JexInput>> installedInput;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
    std::unique_ptr<MemoryImageFile> picture;
};

// A menu screen over the backdrop, with the snow in front: stars in every
// part of the view, and flakes over them.
TEST_F(FurnitureWindow, BackdropWithSnow) {
    std::srand(11);
    ContextBackdrop backdrop;
    ContextSnow snow;
    Context screen;
    screen._background.set(&backdrop);
    setFrameLength(0.1);
    for (int frame = 0; frame < 10; ++frame) screen.update(0.0, 0.0);
    graphics->clear(0xFF000000u);
    screen.render();
    save("furniture-backdrop.png");
    for (float x = -350; x < 400; x += 200) {
        for (float y = -250; y < 300; y += 200) {
            // The squares at the edges are cut to the view.
            int stars = 0;
            for (float py = std::max(y - 64, -299.0f); py < std::min(y + 64, 300.0f); py += 1)
                for (float px = std::max(x - 64, -400.0f); px < std::min(x + 64, 400.0f); px += 1)
                    stars += at(px, py).r > 128;
            EXPECT_GT(stars, 0) << x << ", " << y;
        }
    }
    screen._foreground.set(&snow);
    for (int frame = 0; frame < 10; ++frame) screen.update(0.0, 0.0);
    graphics->clear(0xFF000000u);
    screen.render();
    save("furniture-backdrop-snow.png");
    const int withSnow = brightPixels(128);
    // The same frame without the snow.
    screen._foreground.set(nullptr);
    graphics->clear(0xFF000000u);
    screen.render();
    picture = readPixels();
    EXPECT_GT(withSnow, brightPixels(128) + 128 * 5);
}

// A plain panel with its caption, a panel still collapsed to its strip and
// one that was clicked open; each of the two holds a green control.
TEST_F(FurnitureWindow, PanelsOpenAndCollapsed) {
    Context screen;
    screen._clearColour = kNight;
    screen.addChild(new FramePanel(-220, 60, 0, "Settings", 300, 360, false));
    auto* collapsed = new FramePanelAnimated(160, 130, 0, "More options", 320, 200, false);
    auto* open = new FramePanelAnimated(160, -140, 0, "Advanced", 320, 200, true);
    for (FramePanelAnimated* panel : {collapsed, open}) {
        auto* control = new Renderable();
        control->set(static_cast<Skin*>(textures->resources.find("swatch:0", true)), nullptr,
                     nullptr, nullptr);
        control->position = Vec3(panel->position.x, panel->position.y - 75, 0);
        control->updateVisuals();
        panel->addLast(control);
        screen.addChild(panel);
    }
    engine.engine()._currentContext = &screen;
    screen._mouseWorld = Vec3(160, -140 + 75, 0);
    input->_mouseButtons[0] = 1;
    open->tick(0.0, 0.1);
    engine.engine()._currentContext = nullptr;
    ASSERT_TRUE(open->bExpanded);
    screen.render();
    save("furniture-panels.png");
    // The open panel reaches from its top edge (-40) down to -240.
    EXPECT_NE(at(160, -45).toWord(), kNight.toWord());
    EXPECT_NE(at(160, -235).toWord(), kNight.toWord());
    EXPECT_EQ(at(160, -140).g, 192);
    // The collapsed one is its top 50 units (230 down to 180) and shows no
    // control.
    EXPECT_NE(at(300, 200).toWord(), kNight.toWord());
    EXPECT_EQ(at(300, 170).toWord(), kNight.toWord());
    EXPECT_EQ(at(160, 130).toWord(), kNight.toWord());
    // The plain panel's caption stands in its top border area.
    bool bCaption = false;
    for (float x = -260; x < -180; x += 1) bCaption |= at(x, 210).r == 128 && at(x, 210).g == 0;
    EXPECT_TRUE(bCaption);
}

// A bottom-up log: the newest line on the baseline at full brightness,
// older ones stacked above it at half brightness.
TEST_F(FurnitureWindow, MessageLogStacksUpFromItsBaseline) {
    Context screen;
    screen._clearColour = kNight;
    auto* log = new MessageLog();
    log->_origin = Vec3(0, -200, 0);
    log->bBottomUp = true;
    log->bDimOldLines = true;
    log->_lineStep = -16.0f;
    screen.addChild(log);
    log->addMessage("Testing the connection...");
    log->addMessage("Server said: \x1e{FF0000}refused\x01\n");
    log->addMessage("Done.");
    screen.update(0.0, 0.0);
    screen.render();
    save("furniture-message-log.png");
    auto brightest = [&](float y) {
        int best = 0;
        for (float x = -200; x < 200; x += 1) best = std::max<int>(best, at(x, y).r);
        return best;
    };
    // Each line hangs from its point, 12 units down.
    EXPECT_EQ(brightest(-200 - 6), 255);
    EXPECT_EQ(brightest(-200 + 16 - 6), 127);
    EXPECT_EQ(brightest(-200 + 32 - 6), 127);
    EXPECT_LT(brightest(-200 + 48 - 6), 32);
    EXPECT_LT(brightest(-200 - 16 - 6), 32);
}

}  // namespace
