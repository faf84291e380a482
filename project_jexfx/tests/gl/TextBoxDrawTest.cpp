#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../../../project_jex/tests/unit/EngineScope.h"
#include "../../../project_jex/tests/unit/ImageFixtures.h"
#include "../../../project_jex/tests/unit/ScratchFolder.h"
#include "Context.h"
#include "FileManager.h"
#include "FontQuad.h"
#include "GameInfo.h"
#include "JexGraphics.h"
#include "MemoryImageFile.h"
#include "MemoryIniFile.h"
#include "TextBox.h"
#include "Texture.h"

namespace {

// Pixels of the frame buffer by what covers them on a white background: the
// red text, or its shadow (black at a quarter opacity, a mid grey).
struct Coverage {
    int text = 0;
    int shadow = 0;
};

// A real window with a one-glyph font: "A" is a white 16 x 16 square.
class TextBoxDraw : public ScratchFolder {
protected:
    static void SetUpTestSuite() { bVideo = SDL_Init(SDL_INIT_VIDEO) == 0; }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        ScratchFolder::SetUp();
        ASSERT_TRUE(bVideo) << SDL_GetError();
        writeIcon();
        Jex& jex = engine.engine();
        jex._fileManager = &files;
        config = std::make_unique<MemoryIniFile>("user.cfg");
        config->setBool("JexGraphics", "bFullScreen", false);
        config->setBool("JexGraphics", "bBilinearFilter", false);
        jex._config = config.get();
        graphics = new JexGraphics();
        jex._graphics = graphics;
        graphics->bTextShadows = true;
        const std::vector<uint8_t> page = ImageFixtures::makeSolidTGA(16, 16, 0xFFFFFFFF);
        writeFile("font.tga", std::string(page.begin(), page.end()));
        texture = std::make_unique<Texture>(UString("font.tga"), 0);
        font = std::make_unique<FontQuad>();
        font->addSourceTexture(texture.get(), 'A');
    }

    void TearDown() override {
        font.reset();
        texture.reset();
        delete graphics;
        JEX->_graphics = nullptr;
        ScratchFolder::TearDown();
    }

    static void writeIcon() {
        SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 24, 0, 0, 0, 0);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(SDL_SaveBMP(icon, "./" GAME_NAME ".icon"), 0);
        SDL_FreeSurface(icon);
    }

    // Draws the box alone on white and sorts the pixels.
    Coverage draw(TextBox* box) {
        Context scene;
        scene._clearColour = UColor(255, 255, 255, 255);
        scene.addChild(box);
        scene.draw();
        scene.removeChild(box);
        std::unique_ptr<MemoryImageFile> image(graphics->readPixels());
        Coverage coverage;
        for (int i = 0; i < image->width * image->height; ++i) {
            const UColor pixel(image->pImageData[i]);
            if (pixel.r > 200 && pixel.g < 50 && pixel.b < 50) ++coverage.text;
            if (pixel.r == pixel.g && pixel.g == pixel.b && pixel.r > 150 && pixel.r < 230) {
                ++coverage.shadow;
            }
        }
        return coverage;
    }

    static inline bool bVideo = false;
    EngineScope engine;
    FileManager files{false};
    std::unique_ptr<MemoryIniFile> config;
    JexGraphics* graphics = nullptr;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<FontQuad> font;
};

TEST_F(TextBoxDraw, DrawsTheTextOverItsShadow) {
    TextBox box(0, 0, 0, UString("A"), font.get(), UColor(255, 0, 0, 255));
    const Coverage shadowed = draw(&box);
    EXPECT_GT(shadowed.text, 0);
    EXPECT_GT(shadowed.shadow, 0) << "the shadow shows below the text";
    EXPECT_LT(shadowed.shadow, shadowed.text) << "the text covers most of its shadow";

    graphics->bTextShadows = false;
    const Coverage plain = draw(&box);
    EXPECT_EQ(plain.text, shadowed.text);
    EXPECT_EQ(plain.shadow, 0) << "shadows follow the graphics setting";
}

TEST_F(TextBoxDraw, DrawsNothingWhileWaitingOrWhenDone) {
    TextBox box(0, 0, 0, UString("A"), font.get(), UColor(255, 0, 0, 255));
    box.startDelay = 1.0;
    EXPECT_EQ(draw(&box).text, 0);
    box.startDelay = 0.0;
    box.lifetime = 0.0;
    EXPECT_EQ(draw(&box).text, 0);
    box.lifetime = 1.0;
    box.bShadow = false;
    const Coverage plain = draw(&box);
    EXPECT_GT(plain.text, 0);
    EXPECT_EQ(plain.shadow, 0);
}

}  // namespace
