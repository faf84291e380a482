/*
 * Steps a scroller by hand and checks where its lines start, how they climb and fade, and when
 * they are released. Added lines become text boxes under the scroller's content node, and the
 * tests walk that child list to read position, colour and text. Ticks have a fixed length, so a
 * line's height follows from the time scrolled. The last two tests fill a scroller with the
 * credits and check the screen that holds one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/ContextCredits.h"
#include "screens/ContextScroller.h"
#include "support/ScreenFixture.h"
#include "text/TextBox.h"

namespace {

// A scroller on the default 800 x 600 view: the view runs from y -300 to
// 300 at depth 0, the first line starts at -268.
class ContextScrollerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        scroller = std::make_unique<ContextScroller>();
    }

    void TearDown() override {
        // The text boxes point at fonts the fixture owns, so the scroller goes before the base
        // class tears down.
        scroller.reset();
        ScreenFixture::TearDown();
    }

    // The cast relies on the content node holding nothing but text boxes. The pointers are good
    // only until a tick releases their line.
    std::vector<TextBox*> texts() const {
        std::vector<TextBox*> found;
        for (BasicLink* node = scroller->_content->_firstChild; node; node = node->_next)
            found.push_back(static_cast<TextBox*>(node));
        return found;
    }

    // Frames of a tenth of a second: 2 units each.
    void scroll(double seconds) {
        // Rounding keeps the tick count exact where the product of a decimal fraction falls just
        // short of a whole number; 3.2 s must give 32 ticks, not 31.
        for (long frames = std::lround(seconds * 10.0); frames > 0; --frames)
            scroller->tickContents(0.0, 0.1);
    }

    int widthOf(const char* text) const {
        int width = 0;
        int height = 0;
        medium->measureText(text, width, height);
        return width;
    }

    std::unique_ptr<ContextScroller> scroller;
};

TEST(ContextScrollerFade, LinesFadeInAtTheBottomAndOutAtTheTop) {
    // The fade-in starts 32 above the bottom edge and takes 128 units: -204 is 96 above it, and
    // (96 - 32) / 128 is 0.5. The fade-out also takes 128 units but ends right at the top edge:
    // 236 is 64 below it, again 0.5.
    const struct {
        float y;
        double fade;
    } cases[] = {
        {-300.0f, 0.0}, {-268.0f, 0.0}, {-204.0f, 0.5}, {-140.5f, 127.5 / 128.0},
        {-140.0f, 1.0}, {0.0f, 1.0},    {172.0f, 1.0},  {236.0f, 0.5},
        {300.0f, 0.0},  {364.0f, 0.0},  {-400.0f, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ContextScroller::fadeAt(c.y, 300.0f, -300.0f), c.fade) << c.y;
}

TEST_F(ContextScrollerTest, LineClimbsFadesAndIsReleasedAboveTheView) {
    // Without detail a line is a single box, which keeps the child list down to the one followed
    // here.
    global->_settings.detail = 0;
    scroller->addLine("Hello", "");
    ASSERT_EQ(texts().size(), 1u);
    TextBox* line = texts()[0];
    EXPECT_EQ(line->position.y, -268.0f);
    // A tick of no length applies the fade without moving the line.
    scroller->tickContents(0.0, 0.0);
    EXPECT_EQ(line->color.a, 0);
    EXPECT_TRUE(line->bHidden);

    scroll(3.2);  // 64 units up: half faded in.
    EXPECT_FLOAT_EQ(line->position.y, -204.0f);
    // Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(line->color.a, 127);
    EXPECT_FALSE(line->bHidden);
    scroll(6.4);
    EXPECT_EQ(line->color.a, 255);
    // 156 ticks of 2 units add 312 to the -76 reached before.
    scroll(15.6);  // At 236: half faded out.
    EXPECT_EQ(line->color.a, 127);
    scroll(3.2);  // At 300.
    EXPECT_EQ(line->color.a, 0);
    EXPECT_TRUE(line->bHidden);
    scroll(3.2);  // At 364: still there.
    EXPECT_FALSE(line->bDead);
    // At 366 it is marked dead; the next tick releases it.
    scroll(0.1);
    EXPECT_TRUE(line->bDead);
    scroll(0.1);
    EXPECT_EQ(scroller->_content->_firstChild, nullptr);
}

TEST_F(ContextScrollerTest, ColumnsAndBlankLinesKeepTheirPlaces) {
    global->_settings.detail = 0;
    scroller->addLine("", "");
    scroller->addLine("Role", " ");
    scroller->addLine("Role", "Name");
    const std::vector<TextBox*> lines = texts();
    ASSERT_EQ(lines.size(), 3u);
    // Lines are spaced by 1.15 times the font height, and a blank line takes up a full step too.
    const float pitch = 1.15f * kMediumHeight;
    EXPECT_EQ(lines[0]->text, UString());
    EXPECT_EQ(lines[0]->fontFlags, 5);
    EXPECT_FLOAT_EQ(lines[1]->position.y, -268.0f - pitch);
    for (TextBox* line : {lines[1], lines[2]}) {
        // The shift covers the left text and three spaces, half of the six that separate the
        // columns. A right text of one space still counts as a column, so lines[1] is placed like
        // lines[2].
        EXPECT_EQ(line->position.x, float(-widthOf("Role   ")));
        EXPECT_EQ(line->fontFlags, 18);
        EXPECT_FALSE(line->bShadow);
    }
    EXPECT_EQ(lines[1]->text, UString("Role       "));
    EXPECT_EQ(lines[2]->text, UString("Role      Name"));
    EXPECT_FLOAT_EQ(scroller->_nextLineY, -268.0f - 3 * pitch);
}

TEST_F(ContextScrollerTest, DetailAddsAGreyCopyBehindLinesTitlesAlwaysHaveTwo) {
    global->_settings.detail = 1;
    scroller->addLine("Solo", "");
    // The detail setting counts when a line is added: the box pair made before stays, and the
    // title gets its copies even at 0.
    global->_settings.detail = 0;
    scroller->addTitle("Title");
    scroller->addLine("Next", "");
    const std::vector<TextBox*> all = texts();
    // Two boxes for the first line, three for the title and one for the last line.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0]->position.z, 5.0f);
    EXPECT_EQ(all[0]->color.r, 128);
    EXPECT_EQ(all[1]->position.z, 0.0f);
    EXPECT_EQ(all[1]->fontFlags, 4);
    // Copies come before the front box in the child list and lie deeper, at larger z.
    const float depths[] = {10.0f, 5.0f, 0.0f};
    const uint8_t greys[] = {192, 128, 255};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[2 + i]->position.z, depths[i]);
        EXPECT_EQ(all[2 + i]->color.r, greys[i]);
        EXPECT_EQ(all[2 + i]->font, large.get());
        EXPECT_EQ(all[2 + i]->bShadow, i < 2);
    }
    // The pair at one height uses up a single line step; the title's step below follows the large
    // font.
    const float afterLine = -268.0f - 1.15f * kMediumHeight;
    EXPECT_FLOAT_EQ(all[2]->position.y, afterLine);
    EXPECT_FLOAT_EQ(all[5]->position.y, afterLine - 1.15f * kLargeHeight);
}

TEST_F(ContextScrollerTest, CreditsAreOneTitleAndSixtyLines) {
    global->_settings.detail = 1;
    buildCredits(scroller.get());
    const std::vector<TextBox*> all = texts();
    // With detail on, each of the 60 lines has two boxes, which makes 123 with the title's three.
    ASSERT_EQ(all.size(), 3u + 60u * 2u);
    // The title's front box comes third, after its two copies.
    EXPECT_EQ(all[2]->text, UString("ZRK"));
    EXPECT_EQ(all.back()->text, UString("      Silas Wrenfield"));
    EXPECT_FLOAT_EQ(scroller->_nextLineY,
                    -268.0f - 1.15f * kLargeHeight - 60 * 1.15f * kMediumHeight);
}

TEST_F(ContextScrollerTest, CreditsScreenEndsInTimeAndShowsTheVersion) {
    ContextCredits credits;
    EXPECT_EQ(credits._duration, 124.0);
    EXPECT_TRUE(credits.bSkippable);
    EXPECT_TRUE(credits.bDeleteWhenFinished);
    // The version label has to stay the first child for this cast to hold, and the scroller the
    // last for the check at the end.
    auto* version = static_cast<TextBox*>(credits._firstChild);
    EXPECT_EQ(version->text, UString("ZRKXmasdemo v3.60"));
    // Four units in from the right edge at 400, and two up from the bottom edge at -300.
    EXPECT_EQ(version->position.x, 396.0f);
    EXPECT_EQ(version->position.y, -298.0f);
    EXPECT_EQ(version->fontFlags, 40);
    EXPECT_EQ(credits._lastChild, credits._scroller);
}

}  // namespace
