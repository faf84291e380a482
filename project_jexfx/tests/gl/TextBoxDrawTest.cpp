#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Texture.h"
#include "support/ImageFixtures.h"
#include "support/WindowFixture.h"
#include "text/TextBox.h"

namespace {

// Pixels of the frame buffer by what covers them on a white background: the
// red text, or its shadow (black at a quarter opacity, a mid grey).
struct Coverage {
    int text = 0;
    int shadow = 0;
};

// A real window with a one-glyph font: "A" is a white 16 x 16 square.
class TextBoxDraw : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        graphics->bTextShadows = true;
        const std::vector<uint8_t> page = ImageFixtures::makeSolidTGA(16, 16, kWhiteWord);
        writeFile("font.tga", std::string(page.begin(), page.end()));
        texture = std::make_unique<Texture>(UString("font.tga"), 0);
        font = std::make_unique<FontQuad>();
        font->addSourceTexture(texture.get(), 'A');
    }

    void TearDown() override {
        font.reset();
        texture.reset();
        WindowFixture::TearDown();
    }

    // Draws the box alone on white and sorts the pixels.
    Coverage draw(TextBox* box) {
        drawAlone(box, kWhite);
        std::unique_ptr<MemoryImageFile> image = readPixels();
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
