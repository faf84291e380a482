#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"
#include "support/MenuFixture.h"
#include "text/TextBox.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"

namespace {

// Glyphs 8 wide; the medium font 12 high (a line pitch of 15), the large one
// 20 high.
constexpr int32_t kStep = 15;
constexpr int kLargeHeight = 20;
// No button at all in a layout case.
constexpr float kNone = -1.0e9f;

// Message boxes on the menu test engine, with a large font besides the
// medium one. A box is laid out by the test and, to run, pushed on the
// screen stack over the fixture's screen.
class ContextMessageBoxTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        largeFont = std::make_unique<FontQuad>();
        largeFont->addSourceTexture(textures->add("large", 8, kLargeHeight, 94), 33);
        largeFont->bUseStringCache = 0;
        global->_fontLarge = largeFont.get();
        box = std::make_unique<ContextMessageBox>();
    }

    void TearDown() override {
        box.reset();
        global->_fontLarge = nullptr;
        largeFont.reset();
        MenuFixture::TearDown();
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

    template <class Child>
    std::vector<Child*> children() const {
        std::vector<Child*> found;
        for (BasicLink* node = box->_firstChild; node; node = node->_next) {
            if (auto* child = dynamic_cast<Child*>(node)) found.push_back(child);
        }
        return found;
    }

    // Lays the box out and hands it to the stack, which activates it at the
    // next frame.
    ContextMessageBox* open() {
        box->layout();
        ContextMessageBox* opened = box.release();
        stack().pushContext(opened);
        return opened;
    }

    // One frame of the whole stack, the pointer over the world point of the
    // top screen, with the left button or the keys down.
    void frame(const Vec3& pointerAt, bool bClick = false, std::initializer_list<int> keys = {}) {
        JexInput& in = input();
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        std::memcpy(in._prevMouseButtons, in._mouseButtons, sizeof in._mouseButtons);
        in._mouseButtons[0] = bClick ? 1 : 0;
        if (Context* top = stack().getTopContext())
            in._mousePos = top->_camera->worldToScreen(pointerAt.x, pointerAt.y, 0.0f);
        stack().update(0.0, 0.0);
    }

    // A click at the point: down in one frame, up in the next.
    void clickOnStack(const Vec3& at) {
        frame(at, true);
        frame(at);
    }

    FontQuad& large() { return *largeFont; }

    std::unique_ptr<FontQuad> largeFont;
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
    // The buttons' x, kNone where there is none.
    float button1;
    float button2;
};

class LayoutTest : public ContextMessageBoxTest,
                   public ::testing::WithParamInterface<LayoutCase> {};

// The box stands at (30, -20, 0): the panel is centred there with a margin
// of 50 around the content area, the buttons share a row 25 above its bottom.
TEST_P(LayoutTest, MeasuresTheContentAreaAndPlacesPanelAndButtons) {
    const LayoutCase& c = GetParam();
    box->_centre = Vec3(30, -20, 0);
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

    auto* panel = dynamic_cast<FramePanel*>(box->_firstChild);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->skin->width, float(c.width + 100));
    EXPECT_EQ(panel->skin->height, float(c.height + 100));
    EXPECT_EQ(panel->position.x, 30.0f);
    EXPECT_EQ(panel->position.y, -20.0f);
    EXPECT_EQ(panel->_caption, UString());

    const float row = -20.0f - float(c.height) / 2 + 25;
    const std::vector<MenuButton*> buttons = children<MenuButton>();
    const struct {
        MenuButton* button;
        float x;
        const char* caption;
    } expected[] = {{box->_button1, c.button1, c.caption1}, {box->_button2, c.button2, c.caption2}};
    size_t made = 0;
    for (const auto& e : expected) {
        if (e.x == kNone) {
            EXPECT_EQ(e.button, nullptr) << e.caption;
            continue;
        }
        ASSERT_NE(e.button, nullptr) << e.caption;
        ASSERT_LT(made, buttons.size());
        EXPECT_EQ(buttons[made++], e.button) << "buttons are added in order";
        EXPECT_EQ(e.button->position.x, 30.0f + e.x) << e.caption;
        EXPECT_EQ(e.button->position.y, row) << e.caption;
        EXPECT_EQ(e.button->skin->width, 160.0f) << e.caption;
        EXPECT_EQ(e.button->_caption, UString(e.caption));
        EXPECT_EQ(e.button->_hint, UString());
    }
    EXPECT_EQ(buttons.size(), made);
    // The buttons come last, over the panel and the texts.
    if (made) {
        EXPECT_EQ(box->_lastChild, buttons.back());
    }
}

// Title height: a pitch and the large font's height, 35.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LayoutTest,
    ::testing::Values(
        // Nothing at all: the narrowest box, a 292 x 100 panel.
        LayoutCase{"", "", "", "", 0, 192, 0, true, kNone, kNone},
        // Two buttons under one short line: a pitch for the line, one more
        // and 50 for the row of buttons, at least 330 wide.
        LayoutCase{"", "Hi", "Yes", "No", 1, 330, 2 * kStep + 50, false, -85, 85},
        // A lone first button is centred, a lone second one stays right.
        LayoutCase{"", "Hi", "OK", "", 1, 330, 2 * kStep + 50, true, 0, kNone},
        LayoutCase{"", "Hi", "", "No", 1, 330, 2 * kStep + 50, true, kNone, 85},
        // A bar breaks the line even where it would fit.
        LayoutCase{"", "a|b", "", "", 2, 192, 2 * kStep, true, kNone, kNone},
        // A tall message makes the box square.
        LayoutCase{"", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", "", "", 16, 16 * kStep, 16 * kStep,
                   true, kNone, kNone},
        LayoutCase{"", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22", "Yes", "No", 22,
                   23 * kStep + 50, 23 * kStep + 50, false, -85, 85},
        // A short title never narrows the box.
        LayoutCase{"T", "", "", "", 0, 192, kStep + kLargeHeight, true, kNone, kNone},
        LayoutCase{"T", "", "OK", "", 0, 330, 2 * kStep + kLargeHeight + 50, true, 0, kNone}));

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
    while (widthIn(*medium, words(perLine + 1).c_str()) <= 600) ++perLine;
    ASSERT_LT(perLine, 20);
    box->_text = words(40).c_str();
    box->_caption1 = "";
    box->layout();
    EXPECT_EQ(box->_lineCount, (40 + perLine - 1) / perLine);
    EXPECT_EQ(box->_width, widthIn(*medium, words(perLine).c_str()));
}

TEST_F(ContextMessageBoxTest, TitleAndColourRunsAreCentredTextsFromTheTopDown) {
    int32_t answer = 7;
    box->_result = &answer;
    box->_title = "Title";
    box->_text = "ab\x1e{00FF00}cd|e";
    box->_caption1 = "";
    box->layout();
    EXPECT_EQ(answer, -1);
    const std::vector<TextBox*> boxes = children<TextBox>();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(dynamic_cast<FramePanel*>(box->_firstChild), nullptr) << "the panel lies below";
    const float top = float(box->_height) / 2;
    EXPECT_EQ(boxes[0]->text, UString("Title"));
    EXPECT_EQ(boxes[0]->font, &large());
    EXPECT_EQ(boxes[0]->fontFlags, 5);
    EXPECT_EQ(boxes[0]->position.y, top);
    const float firstLine = top - kLargeHeight - kStep;
    const int lineWidth = widthIn(*medium, "abcd");
    const struct {
        const char* text;
        float x;
        float y;
        UColor colour;
    } runs[] = {
        {"ab", float(-(lineWidth / 2)), firstLine, kWhite},
        {"cd", float(-(lineWidth / 2) + widthIn(*medium, "ab")), firstLine, UColor(0, 255, 0, 255)},
        {"e", float(-(widthIn(*medium, "e") / 2)), firstLine - kStep, kWhite}};
    for (int i = 0; i < 3; ++i) {
        const TextBox* run = boxes[size_t(i) + 1];
        EXPECT_EQ(run->text, UString(runs[i].text)) << i;
        EXPECT_EQ(run->font, medium.get()) << i;
        EXPECT_EQ(run->fontFlags, 3) << i;
        EXPECT_FALSE(run->bShadow) << i;
        EXPECT_EQ(run->position.x, runs[i].x) << i;
        EXPECT_EQ(run->position.y, runs[i].y) << i;
        EXPECT_EQ(run->color.toWord(), runs[i].colour.toWord()) << i;
    }
}

TEST_F(ContextMessageBoxTest, WithoutFontsTheTextBreaksAtBarsAndOnlyPanelAndButtonsAreMade) {
    withoutFonts();
    box->_title = "Title";
    box->_text = "one|two|three";
    box->layout();
    EXPECT_EQ(box->_lineCount, 3);
    EXPECT_EQ(box->_step, 0);
    EXPECT_EQ(box->_height, 50);
    EXPECT_EQ(box->_width, 330);
    EXPECT_TRUE(children<TextBox>().empty());
    EXPECT_EQ(children<FramePanel>().size(), 1u);
    EXPECT_EQ(children<MenuButton>().size(), 1u);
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

// What the int holds after the pointer clicks at a point of an open box of
// one or two buttons, and whether the box is gone.
struct ClickCase {
    const char* name;
    bool bTwoButtons;
    Vec3 at;
    int32_t answer;
    bool bClosed;
};

class MessageBoxClickTest : public ContextMessageBoxTest,
                            public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MessageBoxClickTest, ButtonsAnswerAndASkippableBoxClosesOnAnyClick) {
    const ClickCase& c = GetParam();
    int32_t answer = 5;
    box->_result = &answer;
    box->_text = "Sure?";
    if (c.bTwoButtons) {
        box->_caption1 = "Yes";
        box->_caption2 = "No";
    }
    ContextMessageBox* opened = open();
    frame(Vec3(1000, 1000, 0));
    const float row = -float(opened->_height) / 2 + 25;
    clickOnStack(Vec3(c.at.x, row + c.at.y, 0));
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(stack().getTopContext() == screen.get(), c.bClosed) << c.name;
}

// Points relative to the middle of the row of buttons.
INSTANTIATE_TEST_SUITE_P(
    BoxClicks, MessageBoxClickTest,
    ::testing::Values(ClickCase{"OK", false, Vec3(10, 0, 0), 0, true},
                      ClickCase{"beside OK", false, Vec3(0, 200, 0), -1, true},
                      ClickCase{"first of two", true, Vec3(-85, 0, 0), 0, true},
                      ClickCase{"second of two", true, Vec3(100, 5, 0), 1, true},
                      ClickCase{"between two", true, Vec3(0, 0, 0), -1, false},
                      ClickCase{"beside two", true, Vec3(0, 200, 0), -1, false}));

TEST_F(ContextMessageBoxTest, BothButtonsInOneFrameLeaveTheSecondAnswer) {
    int32_t answer = -1;
    box->_result = &answer;
    box->_caption2 = "Cancel";
    ContextMessageBox* opened = open();
    frame(Vec3(1000, 1000, 0));
    opened->_button1->activate();
    opened->_button2->activate();
    frame(Vec3(1000, 1000, 0));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(opened->bFinished);
}

TEST_F(ContextMessageBoxTest, EscapeClosesATwoButtonBoxWithoutAnAnswer) {
    int32_t answer = 5;
    box->_result = &answer;
    box->_caption2 = "Cancel";
    open();
    frame(Vec3(1000, 1000, 0));
    frame(Vec3(1000, 1000, 0), false, {DIK_ESCAPE});
    frame(Vec3(1000, 1000, 0));
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(stack().getTopContext(), screen.get());
}

TEST_F(ContextMessageBoxTest, OnlyTheFirstActivationLooksForThePop) {
    ResourceManager empty;
    {
        InstalledService installed(JEX->_resourceManager, empty);
        box->onActivate(false);
        EXPECT_FATAL(box->onActivate(true), "Could not find resource 'pop'");
    }
    box->onActivate(true);
}

// The asking button's whole road: its click opens the box, the box's Yes
// closes it, and the button reports at its screen's next tick.
TEST_F(ContextMessageBoxTest, YesOfAConfirmationActivatesTheAskingButtonOnce) {
    auto* quit = add(new MenuButton(0, 0, 0, "Quit", ""));
    quit->_confirmText = "Are you sure?";
    frame(Vec3(1000, 1000, 0));
    clickOnStack(Vec3(0, 0, 0));
    auto* asked = dynamic_cast<ContextMessageBox*>(stack().getTopContext());
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(quit->consumeActivated());
    frame(Vec3(1000, 1000, 0));
    clickOnStack(Vec3(asked->_button1->position.x, asked->_button1->position.y, 0));
    EXPECT_EQ(stack().getTopContext(), screen.get());
    EXPECT_TRUE(quit->consumeActivated());
    frame(Vec3(1000, 1000, 0));
    EXPECT_FALSE(quit->consumeActivated());
}

// A screen that notes that it was drawn.
class DrawnScreen : public Context {
public:
    void drawContents() override { ++draws; }
    int draws = 0;
};

TEST_F(ContextMessageBoxTest, TheScreenBeneathIsDrawnFirst) {
    box->layout();
    JexBase below;
    auto* beneath = new DrawnScreen();
    below.addChild(beneath);
    box->render();
    EXPECT_EQ(beneath->draws, 0);
    below.addChild(box.get());
    box->render();
    EXPECT_EQ(beneath->draws, 1);
    below.removeChild(box.get());
}

}  // namespace
