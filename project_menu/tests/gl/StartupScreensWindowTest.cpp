#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "files/ResourceManager.h"
#include "gfx/Colours.h"
#include "gfx/FontGDI.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/ContextLanguage.h"
#include "screens/ContextSplash.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/LanguageNumbers.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/MenuWindowFixture.h"
#include "support/PngFile.h"
#include "support/Rgba.h"
#include "widgets/LanguageFlag.h"

namespace {

using Painter = EffectTextures::Painter;

// Whether the developer font's glyph for c sets the pixel (x, y) of its
// cell, y downwards, at the scale.
bool glyphPixel(char c, int x, int y, int scale) {
    const FontGDI::Glyph& glyph = FontGDI::glyphFor(uint8_t(c));
    const int column = x / scale;
    const int row = FontGDI::GLYPH_ROWS - 1 - y / scale;
    if (x < 0 || y < 0 || row < 0 || column >= glyph.width) return false;
    return glyph.rows[row] & (0x80 >> column);
}

// The maker's logo: a gold ring around a chevron over the name.
uint32_t makerLogo(int x, int y, int w, int) {
    const float dx = float(x) - float(w) / 2;
    const float dy = float(y) - 44.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float shade = 0.7f + 0.3f * (1.0f - float(y) / 88.0f);
    if (r > 30 && r < 38) return rgba(int(250 * shade), int(200 * shade), int(60 * shade));
    // Two strokes meeting at the bottom.
    if (std::fabs(dy) < 18 && std::fabs(std::fabs(dx) - (18 - dy) * 0.45f) < 3.5f)
        return rgba(235, 235, 245);
    static const char kName[] = "VANTOREL";
    constexpr int kScale = 3;
    constexpr int kCell = 7 * kScale;
    const int left = (w - 8 * kCell) / 2;
    const int top = 86;
    const int index = (x - left) / kCell;
    if (x >= left && index < 8 && glyphPixel(kName[index], (x - left) % kCell, y - top, kScale))
        return rgba(235, 235, 245);
    return 0;
}

// Simplified national flags of the five offered languages, with a dark rim.
std::vector<Painter> flagPainters() {
    auto rim = [](Painter inner) -> Painter {
        return [inner](int x, int y, int w, int h) {
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return rgba(20, 20, 30);
            return inner(x, y, w, h);
        };
    };
    const uint32_t red = rgba(206, 17, 38);
    const uint32_t white = rgba(245, 245, 245);
    const uint32_t blue = rgba(0, 45, 140);
    return {
        // Blue with white diagonals and a red cross.
        rim([=](int x, int y, int w, int h) {
            const float u = float(x) / float(w) - 0.5f;
            const float v = float(y) / float(h) - 0.5f;
            if (std::fabs(u) < 0.06f || std::fabs(v) < 0.09f) return red;
            if (std::fabs(u) < 0.1f || std::fabs(v) < 0.15f) return white;
            if (std::fabs(std::fabs(u) * float(w) - std::fabs(v) * float(h)) < 5.0f) return white;
            return blue;
        }),
        rim([=](int x, int, int w, int) { return x < w / 3       ? blue
                                                 : x < 2 * w / 3 ? white
                                                                 : red; }),
        rim([](int, int y, int, int h) {
            return y < h / 3 ? rgba(0, 0, 0) : y < 2 * h / 3 ? rgba(221, 0, 0) : rgba(255, 206, 0);
        }),
        rim([=](int x, int, int w, int) {
            return x < w / 3 ? rgba(0, 146, 70) : x < 2 * w / 3 ? white : red;
        }),
        rim([](int, int y, int, int h) {
            return y < h / 4 || y >= 3 * h / 4 ? rgba(198, 11, 30) : rgba(255, 196, 0);
        }),
    };
}

// An arrow pointing up and left with its tip at the skin's centre, where
// the pointer is; lighter in the pressed second frame.
std::vector<Painter> pointerPainters() {
    auto arrow = [](uint32_t fill) -> Painter {
        return [fill](int x, int y, int w, int h) -> uint32_t {
            const int dx = x - w / 2;
            const int dy = y - h / 2;
            if (dx < 0 || dy > 14 || dx * 10 > dy * 6) return 0;
            return dx == 0 || dy == 14 || dx * 10 > dy * 6 - 10 ? rgba(0, 0, 0) : fill;
        };
    };
    return {arrow(kWhiteWord), arrow(rgba(200, 220, 255))};
}

// The splash and the language picker in a window, with images painted here:
// the maker's logo, five flags, the pointer, and a medium font of the
// developer font's glyphs, doubled. Each picture is kept in the build folder.
class StartupScreensWindow : public MenuWindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MenuWindowFixture::SetUp());
        textures->addPainted("vantorel", 256, 128, {makerLogo});
        textures->addPainted("languageFlags", 96, 64, flagPainters());
        textures->addPainted("mousePointer", 32, 32, pointerPainters());
        medium = makeFont(2);
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_fontMedium = medium.get();
        GLOBAL = global.get();
        global->_contextManager = std::make_unique<ContextManager>();
        engine.engine()._frameTimer._prevTick = 0.0;
        engine.engine()._frameTimer._lastTick = 0.02;
    }

    void TearDown() override {
        while (Context* top = global->_contextManager->getTopContext()) {
            global->_contextManager->removeChild(top);
            delete top;
        }
        GLOBAL = nullptr;
        global.reset();
        medium.reset();
        MenuWindowFixture::TearDown();
    }

    ContextManager& stack() { return *global->_contextManager; }

    // Frames of 0.02 s with the pointer at the world point, then a picture.
    void run(int frames, const Vec3& pointer) {
        for (int i = 0; i < frames; ++i) {
            input->_mousePos = Vec3(pointer.x + 400.0f, pointer.y + 300.0f, 0.0f);
            stack().update(0.0, 0.0);
        }
        stack().render();
        picture = readPixels();
    }

    // Pixels in the world rectangle whose three channels are above the level.
    int brightPixels(float left, float bottom, float right, float top, int level) const {
        int count = 0;
        for (float y = bottom; y < top; y += 1.0f) {
            for (float x = left; x < right; x += 1.0f) {
                const UColor pixel = at(x, y);
                count += pixel.r > level && pixel.g > level && pixel.b > level;
            }
        }
        return count;
    }

    std::unique_ptr<FontQuad> medium;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
};

// At 1 s the maker's logo stands fully faded in at the centre of a black
// screen, without a pointer.
TEST_F(StartupScreensWindow, SplashShowsTheLogoOnBlack) {
    stack().pushContext(new ContextSplash());
    run(50, Vec3(100.0f, -100.0f, 0.0f));
    save("startup-splash.png");
    EXPECT_EQ(at(-380, 280).toWord() & 0xFFFFFFu, 0u);
    EXPECT_EQ(at(380, -280).toWord() & 0xFFFFFFu, 0u);
    // The ring above the centre, in gold.
    const UColor ring = at(0, 64 - 44 + 34);
    EXPECT_GT(ring.r, 150);
    EXPECT_GT(ring.g, 110);
    EXPECT_LT(ring.b, 80);
    // The name below it.
    EXPECT_GT(brightPixels(-90, -50, 90, -20, 200), 150);
    // No pointer where the mouse is.
    EXPECT_EQ(brightPixels(95, -130, 130, -95, 100), 0);
}

// The picker on dark blue, five flags from English at the top to Spanish at
// the bottom; the pointer over the German flag shows its name beside it.
TEST_F(StartupScreensWindow, LanguagePickerShowsTheHoveredLanguagesName) {
    stack().pushContext(new ContextLanguage());
    run(3, Vec3(-200.0f, 200.0f, 0.0f));
    save("startup-language.png");
    EXPECT_EQ(at(-380, -280).toWord() & 0xFFFFFFu, UColor(0, 16, 48, 255).toWord() & 0xFFFFFFu);
    // French blue on the left of its flag, Italian green, Spanish gold in the
    // middle.
    EXPECT_GT(at(-30, 75).b, 100);
    EXPECT_GT(at(-30, -75).g, 100);
    EXPECT_LT(at(-30, -75).r, 50);
    EXPECT_GT(at(0, -150).g, 150);
    EXPECT_EQ(brightPixels(60, -20, 300, 20, 200), 0);
    run(2, Vec3(20.0f, 10.0f, 0.0f));
    save("startup-language-hover.png");
    EXPECT_GT(brightPixels(65, -20, 300, 20, 200), 40);
    // The name starts right of the flag and stays on one line beside it.
    EXPECT_EQ(brightPixels(50, -20, 64, 20, 200), 0);
    EXPECT_EQ(brightPixels(65, 22, 300, 60, 200), 0);
}

}  // namespace
