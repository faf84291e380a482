#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/FontQuad.h"
#include "hud/SpeechBubble.h"
#include "shapes/NineSliceFrame.h"
#include "support/SceneFixture.h"

namespace {

class SpeechBubbleTest : public SceneFixture {
protected:
    int widthOf(const UString& text) const {
        int width = 0;
        int height = 0;
        small->measureText(text, width, height);
        return width;
    }
    std::vector<std::string> linesOf(const SpeechBubble& bubble) const {
        std::vector<std::string> lines;
        for (const UString& line : bubble._lines) lines.emplace_back(line.c_str());
        return lines;
    }
};

TEST_F(SpeechBubbleTest, BarsBreakLinesAndAreNotShown) {
    SpeechBubble bubble(0);
    const std::string wide(80, 'w');
    bubble.setText(UString(("Well, I'm starving,|" + wide + "|and I thought").c_str()), 3.0);
    EXPECT_EQ((std::vector<std::string>{"Well, I'm starving,", wide, "and I thought "}),
              linesOf(bubble))
        << "one line per piece, however wide; the last keeps the added space";
    ASSERT_NE(nullptr, bubble.skin);
    EXPECT_EQ(float(widthOf(UString(wide.c_str())) + 20), bubble.skin->width);
    EXPECT_EQ(float(3 * (small->_maxHeight + 1) + 20), bubble.skin->height);
}

TEST_F(SpeechBubbleTest, PlainTextWrapsAtSpacesWithinAThirdOfTheScreen) {
    const std::string longWord(60, 'x');
    const std::string text = "the quick brown fox jumps over the lazy dog and then " + longWord +
                             " runs far away into the night";
    const std::vector<UString> lines =
        SpeechBubble::layoutLines(UString(text.c_str()), *small, 266);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const UString& line : lines) {
        const std::string bytes = line.c_str();
        if (bytes != longWord) {
            EXPECT_LE(widthOf(line), 266) << bytes;
        }
        EXPECT_FALSE(bytes.empty());
        joined += (joined.empty() ? "" : " ") + bytes;
    }
    EXPECT_EQ(text, joined) << "every word kept, in order";
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), UString(longWord.c_str())))
        << "a word wider than the limit stands alone";
}

TEST_F(SpeechBubbleTest, TheFrameHasAMinimumSizeAndGrowsAwayFromTheSpeaker) {
    SpeechBubble right(0);
    right.setText("Hi", 2.0);
    ASSERT_NE(nullptr, right.skin);
    EXPECT_EQ(40.0f, right.skin->width);
    EXPECT_EQ(40.0f, right.skin->height);
    EXPECT_GT(right.frameCentre().x, right.position.x) << "grows to the right";
    EXPECT_GT(right.frameCentre().y, right.position.y) << "and up";

    SpeechBubble left(1);
    left.setLeftward(true);
    left.setText("Hi", 2.0);
    EXPECT_LT(left.frameCentre().x, left.position.x) << "grows to the left";
    EXPECT_EQ(1.0f, left.scale.x) << "the text is not mirrored";
}

TEST_F(SpeechBubbleTest, ReadingTimeAndAnEmptyTextHides) {
    const struct {
        const char* text;
        double forced, life;
    } cases[] = {{"0123456789", 0.0, 2.5},
                 {"012345678901234567890123456789012345678901234567890123456789", 0.0, 6.0},
                 {"0123456789", 3.0, 3.0},
                 {"", 0.0, 0.0}};
    for (const auto& c : cases) {
        SpeechBubble bubble(0);
        bubble.setText(c.text, c.forced);
        EXPECT_NEAR(c.life, bubble.lifetime, 1e-9) << c.text;
    }
    SpeechBubble bubble(0);
    bubble.setText("shown", 5.0);
    bubble.setText("", 0.0);
    EXPECT_TRUE(bubble._lines.empty());
}

}  // namespace
