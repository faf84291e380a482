#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "players/SpeechBubble.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"

namespace {

// Every symbol of the test font is 10 units wide; with no graphics device a
// wrapped line may be 266 units (26 symbols) wide.
constexpr int kSymbolWidth = 10;

class SpeechBubbleTest : public testing::Test {
protected:
    SpeechBubbleTest() {
        textures.add("gui-game-speechBubble", 64, 32, 2);
        font._spaceWidth = kSymbolWidth;
        font._maxHeight = 12;
    }

    // A bubble writing in the test font.
    std::unique_ptr<SpeechBubble> bubble(int variant = 0) {
        auto made = std::make_unique<SpeechBubble>(variant);
        made->_font = &font;
        return made;
    }

    static std::vector<std::string> linesOf(const SpeechBubble& b) {
        std::vector<std::string> lines;
        for (const UString& line : b._lines) lines.push_back(line.str());
        return lines;
    }

    EngineScope engine;
    EffectTextures textures;
    FontQuad font;
};

TEST_F(SpeechBubbleTest, ATextStaysItsDurationOrItsReadingTime) {
    const struct {
        size_t bytes;
        double duration;
        double shown;
    } cases[] = {{10, 0.0, 2.5}, {60, 0.0, 6.0}, {60, 3.0, 3.0}, {1, -1.0, 2.5}};
    for (const auto& c : cases) {
        auto b = bubble();
        b->setText(UString(std::string(c.bytes, 'x')), c.duration);
        EXPECT_DOUBLE_EQ(c.shown, b->_displayTime) << c.bytes << " " << c.duration;
    }
}

TEST_F(SpeechBubbleTest, TextIsWrappedOrSplitIntoLinesAndTheFrameFitsThem) {
    const std::string word40(40, 'w');
    const struct {
        std::string text;
        std::vector<std::string> lines;
        float width;
    } cases[] = {
        // Four five-letter words fit in 266 units, a fifth does not.
        {"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj",
         {"aaaaa bbbbb ccccc ddddd", "eeeee fffff ggggg hhhhh", "iiiii jjjjj"},
         230.0f + 20.0f},
        // A word wider than the limit makes a line of its own.
        {"hi " + word40 + " yo", {"hi", word40, "yo"}, 400.0f + 20.0f},
        // A space at the start stays with the first word.
        {" hi", {" hi"}, 30.0f + 20.0f},
        // Explicit lines are never wrapped; the last keeps the added space.
        {"a|" + word40 + "|c", {"a", word40, "c "}, 400.0f + 20.0f},
        // A short word gets the smallest frame.
        {"Hi", {"Hi"}, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = bubble();
        b->setText(UString(c.text), 0.0);
        EXPECT_EQ(c.lines, linesOf(*b));
        EXPECT_FLOAT_EQ(c.width, b->skin->width);
        const float height = std::max(40.0f, float(c.lines.size()) * 13.0f + 20.0f);
        EXPECT_FLOAT_EQ(height, b->skin->height);
    }
}

TEST_F(SpeechBubbleTest, AnEmptyTextHidesTheBubbleAtOnceAndItGoesAtItsNextTick) {
    auto b = bubble();
    b->setText("hello there", 0.0);
    b->tick(0.0, 1.0);
    EXPECT_FALSE(b->bDead);
    b->setText(UString(), 0.0);
    EXPECT_EQ(0.0, b->_displayTime);
    EXPECT_EQ(std::vector<std::string>{"hello there"}, linesOf(*b));
    b->tick(1.0, 0.01);
    EXPECT_TRUE(b->bDead);
    // An owner that keeps its bubble clears the flag.
    auto kept = bubble();
    kept->bRemoveWhenDone = false;
    kept->setText("hi", 0.5);
    kept->tick(0.0, 1.0);
    EXPECT_FALSE(kept->bDead);
}

TEST_F(SpeechBubbleTest, TheFrameGrowsFromItsCornerToTheRightOrMirroredToTheLeft) {
    for (const float side : {1.0f, -1.0f}) {
        auto b = bubble(1);
        b->position = Vec3(100.0f, 50.0f, 0.0f);
        b->scale = Vec3(side, 1.0f, 1.0f);
        b->setText("hello there", 0.0);
        EXPECT_NEAR(100.0f + side * b->skin->width / 2, b->boundsCenter.x, 1e-3f) << side;
        EXPECT_NEAR(50.0f + b->skin->height / 2, b->boundsCenter.y, 1e-3f) << side;
    }
}

}  // namespace
