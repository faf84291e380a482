#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "menu/ContextMessageBox.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/LanguageNumbers.h"
#include "text/TextBox.h"

namespace {

class TestGlobal : public Global {
public:
    void createMainMenu() override {}
};

// Glyphs 8 wide; the medium font 12 high (a line pitch of 15), the large one
// 20 high.
constexpr int32_t kStep = 15;
constexpr int kLargeHeight = 20;

// A message box on a bare engine with the English texts and a global object
// whose medium and large fonts are made by the test.
class ContextMessageBoxTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        mediumFont = std::make_unique<FontQuad>();
        largeFont = std::make_unique<FontQuad>();
        medium().addSourceTexture(textures->add("medium", 8, 12, 94), 33);
        large().addSourceTexture(textures->add("large", 8, kLargeHeight, 94), 33);
        language = std::make_unique<Language>();
        engine()._language = language.get();
        language->setCurrentLanguage(ENGLISH);
        global = std::make_unique<TestGlobal>();
        global->_fontMedium = mediumFont.get();
        global->_fontLarge = largeFont.get();
        GLOBAL = global.get();
        box = std::make_unique<ContextMessageBox>();
    }

    void TearDown() override {
        box.reset();
        GLOBAL = nullptr;
        global.reset();
        engine()._language = nullptr;
        language.reset();
        largeFont.reset();
        mediumFont.reset();
        textures.reset();
        EngineFixture::TearDown();
    }

    void withoutFonts() {
        global->_fontMedium = nullptr;
        global->_fontLarge = nullptr;
    }

    int widthIn(const FontQuad& font, const char* text) const {
        int width = 0;
        int height = 0;
        font.measureText(text, width, height);
        return width;
    }

    std::vector<TextBox*> texts() const {
        std::vector<TextBox*> found;
        for (BasicLink* node = box->_firstChild; node; node = node->_next)
            found.push_back(static_cast<TextBox*>(node));
        return found;
    }

    std::unique_ptr<EffectTextures> textures;
    FontQuad& medium() { return *mediumFont; }
    FontQuad& large() { return *largeFont; }

    std::unique_ptr<FontQuad> mediumFont;
    std::unique_ptr<FontQuad> largeFont;
    std::unique_ptr<Language> language;
    std::unique_ptr<TestGlobal> global;
    std::unique_ptr<ContextMessageBox> box;
};

TEST_F(ContextMessageBoxTest, StartsAsAnOkBoxThatIsDeletedWhenFinished) {
    EXPECT_EQ(box->_title, UString());
    EXPECT_EQ(box->_text, UString());
    EXPECT_EQ(box->_caption1, UString("OK"));
    EXPECT_EQ(box->_caption2, UString());
    EXPECT_EQ(box->_result, nullptr);
    EXPECT_TRUE(box->bDeleteWhenFinished);
    EXPECT_TRUE(box->bEscapeCloses);
    EXPECT_FALSE(box->bConfirmEscape);
    EXPECT_FALSE(box->bSkippable);
}

struct LayoutCase {
    const char* title;
    const char* text;
    const char* caption1;
    const char* caption2;
    int32_t lines;
    int32_t width;
    int32_t height;
    bool bSkippable;
};

class LayoutTest : public ContextMessageBoxTest,
                   public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, MeasuresTheContentArea) {
    const LayoutCase& c = GetParam();
    box->_title = c.title;
    box->_text = c.text;
    box->_caption1 = c.caption1;
    box->_caption2 = c.caption2;
    box->layout();
    EXPECT_EQ(box->_step, kStep);
    EXPECT_EQ(box->_lineCount, c.lines);
    EXPECT_EQ(box->_width, c.width);
    EXPECT_EQ(box->_height, c.height);
    EXPECT_EQ(box->bSkippable, c.bSkippable);
}

// Title height: a pitch and the large font's height, 35.
INSTANTIATE_TEST_SUITE_P(Boxes, LayoutTest,
                         ::testing::Values(
                             // Nothing at all: the narrowest box.
                             LayoutCase{"", "", "", "", 0, 192, 0, true},
                             // Two buttons under one short line: a pitch for the line, one more
                             // and 50 for the row of buttons, at least 330 wide.
                             LayoutCase{"", "Hi", "Yes", "No", 1, 330, 2 * kStep + 50, false},
                             LayoutCase{"", "Hi", "OK", "", 1, 330, 2 * kStep + 50, true},
                             LayoutCase{"", "Hi", "", "No", 1, 330, 2 * kStep + 50, true},
                             // A bar breaks the line even where it would fit.
                             LayoutCase{"", "a|b", "", "", 2, 192, 2 * kStep, true},
                             // A tall message makes the box square.
                             LayoutCase{"", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", "", "", 16,
                                        16 * kStep, 16 * kStep, true},
                             // A short title never narrows the box.
                             LayoutCase{"T", "", "", "", 0, 192, kStep + kLargeHeight, true},
                             LayoutCase{"T", "", "OK", "", 0, 330, 2 * kStep + kLargeHeight + 50,
                                        true}));

TEST_F(ContextMessageBoxTest, WideTitleWidensTheBox) {
    box->_title = "A title much wider than the narrowest box";
    box->_caption1 = "";
    box->layout();
    EXPECT_GT(widthIn(large(), box->_title.c_str()), 192);
    EXPECT_EQ(box->_width, widthIn(large(), box->_title.c_str()));
}

// Forty equal words: as many on a line as fit in 600 units.
TEST_F(ContextMessageBoxTest, LongTextWrapsAtThreeQuartersOfTheView) {
    auto words = [](int count) {
        std::string text = "word";
        for (int i = 1; i < count; ++i) text += " word";
        return text;
    };
    int perLine = 1;
    while (widthIn(medium(), words(perLine + 1).c_str()) <= 600) ++perLine;
    ASSERT_LT(perLine, 20);
    box->_text = words(40).c_str();
    box->_caption1 = "";
    box->layout();
    EXPECT_EQ(box->_lineCount, (40 + perLine - 1) / perLine);
    EXPECT_EQ(box->_width, widthIn(medium(), words(perLine).c_str()));
}

TEST_F(ContextMessageBoxTest, TitleAndColourRunsAreCentredTextsFromTheTopDown) {
    int32_t answer = 7;
    box->_result = &answer;
    box->_title = "Title";
    box->_text = "ab\x1e{00FF00}cd|e";
    box->_caption1 = "";
    box->layout();
    EXPECT_EQ(answer, -1);
    const std::vector<TextBox*> boxes = texts();
    ASSERT_EQ(boxes.size(), 4u);
    const float top = float(box->_height) / 2;
    EXPECT_EQ(boxes[0]->text, UString("Title"));
    EXPECT_EQ(boxes[0]->font, &large());
    EXPECT_EQ(boxes[0]->fontFlags, 5);
    EXPECT_EQ(boxes[0]->position.y, top);
    const float firstLine = top - kLargeHeight - kStep;
    const int lineWidth = widthIn(medium(), "abcd");
    const struct {
        const char* text;
        float x;
        float y;
        UColor colour;
    } runs[] = {
        {"ab", float(-(lineWidth / 2)), firstLine, UColor(255, 255, 255, 255)},
        {"cd", float(-(lineWidth / 2) + widthIn(medium(), "ab")), firstLine,
         UColor(0, 255, 0, 255)},
        {"e", float(-(widthIn(medium(), "e") / 2)), firstLine - kStep, UColor(255, 255, 255, 255)}};
    for (int i = 0; i < 3; ++i) {
        const TextBox* run = boxes[size_t(i) + 1];
        EXPECT_EQ(run->text, UString(runs[i].text)) << i;
        EXPECT_EQ(run->font, &medium()) << i;
        EXPECT_EQ(run->fontFlags, 3) << i;
        EXPECT_FALSE(run->bShadow) << i;
        EXPECT_EQ(run->position.x, runs[i].x) << i;
        EXPECT_EQ(run->position.y, runs[i].y) << i;
        EXPECT_EQ(run->color.toWord(), runs[i].colour.toWord()) << i;
    }
}

TEST_F(ContextMessageBoxTest, WithoutFontsTheTextBreaksAtBarsAndNothingIsShown) {
    withoutFonts();
    box->_title = "Title";
    box->_text = "one|two|three";
    box->layout();
    EXPECT_EQ(box->_lineCount, 3);
    EXPECT_EQ(box->_step, 0);
    EXPECT_EQ(box->_height, 50);
    EXPECT_EQ(box->_width, 330);
    EXPECT_EQ(box->_firstChild, nullptr);
}

TEST_F(ContextMessageBoxTest, ChoosingWritesTheAnswerAndFinishes) {
    int32_t answer = -1;
    box->_result = &answer;
    box->choose(1);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(box->bFinished);
    auto unreported = std::make_unique<ContextMessageBox>();
    unreported->choose(0);
    EXPECT_TRUE(unreported->bFinished);
}

// A screen that notes that it was drawn.
class DrawnScreen : public Context {
public:
    void drawContents() override { ++draws; }
    int draws = 0;
};

TEST_F(ContextMessageBoxTest, TheScreenBeneathIsDrawnFirst) {
    JexBase stack;
    auto* beneath = new DrawnScreen();
    stack.addChild(beneath);
    box->render();
    EXPECT_EQ(beneath->draws, 0);
    stack.addChild(box.get());
    box->render();
    EXPECT_EQ(beneath->draws, 1);
    stack.removeChild(box.get());
}

}  // namespace
