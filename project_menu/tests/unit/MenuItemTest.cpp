/*
 * Checks the behaviour that a plain menu row offers to the widgets built on it: hovering,
 * highlight and colour, hint, activation, and the placing of its caption. The fixture puts one
 * item at the origin; a test sets fields or the pointer, steps frames, and reads the item's state
 * or the texts it drew. Stepping updates hover and colour, while rendering only draws, so faults
 * in the caption setting appear at render and not before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/Colours.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"
#include "support/MenuFixture.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuItem.h"

namespace {

class MenuItemTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        item = add(new MenuItem(0.0f, 0.0f, 0.0f, "Caption", "Hint"));
    }

    // Steps of 1/16 s, exact in binary, with the pointer where it is.
    void runFor(int sixteenths) {
        for (int i = 0; i < sixteenths; ++i) step({}, false, 0, 0.0625);
    }

    MenuItem* item = nullptr;
};

TEST_F(MenuItemTest, StartsAsAPlainEditBoxRowThatAnswersAsARenderable) {
    EXPECT_EQ(item->skin->width, 256.0f);
    EXPECT_EQ(item->skin->height, float(kEditBoxHeight));
    EXPECT_EQ(item->_highlightFrame.skin->width, 256.0f);
    EXPECT_EQ(item->_captionLocation, 4);
    EXPECT_EQ(item->_font, medium.get());
    EXPECT_TRUE(item->bHasInvXform);
    EXPECT_EQ(item->getClass(), &Renderable::classInfo);
}

// The offsets are measured from the item's centre, not from the origin.
struct HoverCase {
    float x;
    float y;
    bool bHovered;
};

class MenuItemHoverTest : public MenuItemTest, public ::testing::WithParamInterface<HoverCase> {};

// The frame is the half-open rectangle [-128, 128) x [-16, 16) around the
// item's position.
TEST_P(MenuItemHoverTest, HoverIsTheHalfOpenFrame) {
    // Moving the item off the origin makes the cases fail if the hover test ignores the item's
    // position.
    item->position = Vec3(100.0f, 50.0f, 0.0f);
    item->updateVisuals();
    pointer = Vec3(100.0f + GetParam().x, 50.0f + GetParam().y, 0.0f);
    step();
    EXPECT_EQ(item->bHovered, GetParam().bHovered);
}

// With half-open edges two frames that share an edge are never hovered together: the point on it
// belongs to one of them only.
INSTANTIATE_TEST_SUITE_P(Edges, MenuItemHoverTest,
                         ::testing::Values(HoverCase{0, 0, true}, HoverCase{-128, 0, true},
                                           HoverCase{127.5f, 0, true}, HoverCase{128, 0, false},
                                           HoverCase{0, -16, true}, HoverCase{0, 16, false},
                                           HoverCase{0, 15.5f, true}, HoverCase{-129, 0, false}));

TEST_F(MenuItemTest, HighlightAndColourFollowThePointerInAQuarterSecond) {
    pointer = Vec3();
    runFor(2);
    // The highlight moves by 4 per second, so 2/16 s gives exactly 0.5 and the equality needs no
    // tolerance.
    EXPECT_EQ(item->_highlight, 0.5);
    runFor(2);
    EXPECT_EQ(item->_highlight, 1.0);
    EXPECT_EQ(item->_colour.toWord(), kWhiteWord);
    EXPECT_EQ(item->shownHint(), UString("Hint"));
    pointer = Vec3(0.0f, 200.0f, 0.0f);
    runFor(1);
    // One step down leaves the highlight at 0.75, and the colour lies that far from grey 192 to
    // white 255: 192 + 0.75 * 63 = 239.25, cut to 239.
    EXPECT_EQ(item->_colour.toWord(), UColor(239, 239, 239, 255).toWord());
    runFor(3);
    EXPECT_EQ(item->_highlight, 0.0);
    EXPECT_EQ(item->_colour.toWord(), UColor(192, 192, 192, 255).toWord());
    EXPECT_EQ(item->shownHint(), UString());
}

TEST_F(MenuItemTest, DisabledItemShowsItsDisabledColourAndHint) {
    item->bDisabled = true;
    item->_disabledHint = "Locked";
    pointer = Vec3();
    // Being disabled does not stop the hover, which is what brings up the disabled hint. The
    // disabled colour is there after a single frame, with no fade.
    step();
    EXPECT_TRUE(item->bHovered);
    EXPECT_EQ(item->_colour.toWord(), UColor(128, 0, 0, 255).toWord());
    EXPECT_EQ(item->shownHint(), UString("Locked"));
    item->render();
}

TEST_F(MenuItemTest, ForcedHoverHoldsWhereverThePointerIs) {
    item->bForceHover = true;
    runFor(4);
    EXPECT_TRUE(item->bHovered);
    EXPECT_EQ(item->_highlight, 1.0);
    EXPECT_EQ(item->shownHint(), UString("Hint"));
}

TEST_F(MenuItemTest, AnActivationIsReportedOnceAndKeptUntilAsked) {
    EXPECT_FALSE(item->consumeActivated());
    item->activate();
    // Activation is a flag and not a count: two calls yield one report. Frames in between leave it
    // set; only asking clears it.
    item->activate();
    step();
    step();
    EXPECT_TRUE(item->consumeActivated());
    EXPECT_FALSE(item->consumeActivated());
}

TEST_F(MenuItemTest, APlainItemIgnoresClicksAndKeys) {
    // The hot key is set to the very key pressed below, so the test shows that the plain item does
    // not act on it.
    item->_hotKey = DIK_SPACE;
    clickAt(Vec3());
    pressKey(DIK_SPACE, ' ');
    EXPECT_FALSE(item->consumeActivated());
}

// The caption of the 256 x 32 frame, 5 units clear of it: right-aligned to
// its left, centred on it, left-aligned to its right, or centred above it;
// beside the frame the line's middle, above it the line's bottom on that row.
TEST_F(MenuItemTest, EveryCaptionLocationPlacesTheCaptionAroundTheFrame) {
    int width = 0;
    int height = 0;
    medium->measureText("Caption", width, height);
    // The frame reaches 128 units to each side and 16 up and down, so the caption clears it at 133
    // and 21.
    const float clearX = 128.0f + 5.0f;
    const float clearY = float(kEditBoxHeight) / 2 + 5.0f;
    // The halving is done in integers, so an odd width rounds down: 45 gives -22 and not -22.5.
    const float centred = -float(width / 2);
    const struct {
        int location;
        float left;
        float top;
    } cases[] = {{MenuItem::CAPTION_LEFT, -clearX - float(width), 6.0f},
                 {MenuItem::CAPTION_CENTRE, centred, 6.0f},
                 {MenuItem::CAPTION_RIGHT, clearX, 6.0f},
                 {MenuItem::CAPTION_ABOVE, centred, clearY + 12.0f}};
    // A shadow would add drawn text, and the check below expects exactly one.
    item->bShadow = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        item->_captionLocation = c.location;
        drawn.clear();
        item->render();
        const std::vector<DrawnText> texts = drawnTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Caption");
        EXPECT_EQ(texts[0].left, c.left);
        EXPECT_EQ(texts[0].top, c.top);
        EXPECT_EQ(texts[0].colour, item->_colour.toWord());
    }
}

TEST_F(MenuItemTest, AnInvalidCaptionLocationIsFatalAtTheFirstDraw) {
    item->_captionLocation = 7;
    // The frame passes with the bad location in place, since only drawing looks at it.
    step();
    // The group (.|\n)* lets the pattern run across the line breaks between the message and the
    // function name.
    EXPECT_FATAL(item->render(), "Invalid caption location\\.(.|\n)*Function: render\\(\\)");
}

TEST_F(MenuItemTest, AHiddenItemDrawsNothingButStillHovers) {
    // The invalid location serves as a probe: if the hidden item got as far as placing its
    // caption, render() would be fatal.
    item->_captionLocation = 7;
    item->bHidden = true;
    pointer = Vec3();
    step();
    item->render();
    EXPECT_TRUE(item->bHovered);
}

TEST_F(MenuItemTest, AMissingClickSoundIsFatal) {
    ResourceManager bare;
    // Declared after bare, this object is destroyed first, so it never outlives the manager it
    // refers to.
    InstalledService installed(engine()._resourceManager, bare);
    EXPECT_FATAL(item->activate(), "Could not find resource 'mouseClick'");
}

}  // namespace
