/*
 * Checks the timing of animated text at two levels: a single letter, ticked by hand through its
 * wait, pop, stand and fade until it is dead, and a whole line, which turns a text into child
 * letters with staggered starts. The letter tests advance age through a shared helper in small
 * steps, so each letter can only be examined at rising ages. The line tests read the children
 * directly after the text is set, and tick a parent object only where removal matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/JexBase.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "hud/AnimatedLetter.h"
#include "hud/AnimatedText.h"
#include "support/EngineScope.h"

namespace {

constexpr double kStep = 0.01;

// The cast is unchecked, so this suits only lines built with true as the last constructor
// argument; a plain line holds a text box instead.
std::vector<AnimatedLetter*> lettersOf(const JexBase& line) {
    std::vector<AnimatedLetter*> letters;
    for (BasicLink* child = line._firstChild; child; child = child->_next)
        letters.push_back(static_cast<AnimatedLetter*>(child));
    return letters;
}

// Runs the object's tick until its age is exactly the given one.
void runTo(JexBase& object, double age) {
    // The tolerance keeps rounding in the summed steps from adding one more, vanishingly small
    // tick. An age already passed runs nothing.
    while (object.timeInState < age - 1e-9) {
        const double dt = std::min(kStep, age - object.timeInState);
        object.tick(object.timeInState, dt);
    }
}

TEST(AnimatedLetter, PopsInWithAnOvershootThenStands) {
    // The scale is zero up to f = 0, peaks near 1.414 at two thirds, and from 1 on holds just
    // under full size.
    const struct {
        float f;
        float scale;
    } cases[] = {{-0.1f, 0.0f},         {0.0f, 0.0f},     {0.5f, 1.3064f},
                 {2.0f / 3.0f, 1.414f}, {1.0f, 0.99985f}, {1.5f, 0.99984896f}};
    for (const auto& c : cases) EXPECT_NEAR(c.scale, AnimatedLetter::popScale(c.f), 1e-3f) << c.f;
}

TEST(AnimatedLetter, WaitsPopsStandsFadesAndDies) {
    EngineScope engine;
    Quad glyph;
    glyph.width = 20.0f;
    AnimatedLetter letter(&glyph, 100.0f, 10.0f, 0.0f, 8.0f, 0.5, 2.0);
    // The resting x is the glyph's centre: 100 plus half the width of 20.
    EXPECT_EQ(110.0f, letter._restX);
    // The pop spans a quarter second from the start at 0.5, so age 0.7 gives f = 0.8. The fade
    // fills the last quarter second before 2.5: at 2.375 half of it remains, and 1 - 0.5 * 0.5 =
    // 0.75 of 255 gives 191. Ages must ascend, as one letter runs through them all.
    const struct {
        double age;
        float scale;
        int alpha;
    } cases[] = {{0.4, 0.0f, 255},    {0.5 + 0.25 * 2 / 3, 1.414f, 255},
                 {0.7, 1.3448f, 255}, {1.5, 1.0f, 255},
                 {2.375, 1.0f, 191},  {2.49, 1.0f, 20}};
    for (const auto& c : cases) {
        runTo(letter, c.age);
        EXPECT_NEAR(c.scale, letter.scale.x, 0.02f) << c.age;
        EXPECT_NEAR(c.alpha, letter.color.a, 2) << c.age;
        EXPECT_FALSE(letter.bDead) << c.age;
    }
    // Fully shown it stands at the symbol's left edge, raised by the rise.
    EXPECT_FLOAT_EQ(100.0f, letter.position.x);
    EXPECT_FLOAT_EQ(18.0f, letter.position.y);
    runTo(letter, 2.52);
    EXPECT_TRUE(letter.bDead);
}

TEST(AnimatedLetter, AShortLifeEndsBeforeFullScale) {
    EngineScope engine;
    Quad glyph;
    glyph.width = 10.0f;
    AnimatedLetter letter(&glyph, 0.0f, 0.0f, 0.0f, 8.0f, 0.0, 0.1);
    runTo(letter, 0.09);
    // 0.09 of the 0.25 second pop is f = 0.36; the life of 0.1 ends the letter before the pop
    // does.
    EXPECT_NEAR(AnimatedLetter::popScale(0.36f), letter.scale.x, 1e-4f);
    runTo(letter, 0.12);
    EXPECT_TRUE(letter.bDead);
}

class AnimatedTextTest : public testing::Test {
protected:
    // Declared first, so the engine is set up before the font and holder and outlives both.
    EngineScope engine;
    FontQuad font;
    JexBase holder;
};

TEST_F(AnimatedTextTest, EverySymbolIsALetterStartingWithinTheFirstSecond) {
    // Letter i of n starts at i / n seconds. The third literal is split because B is a hex digit
    // and would otherwise extend the \x03 escape.
    const struct {
        const char* text;
        std::vector<double> starts;
    } cases[] = {{"A", {0.0}},
                 {"ABCDEFGHIJ", {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
                 // An escaped code-page symbol is one letter.
                 {"A\x1f\x02\x03"
                  "B",
                  {0.0, 1.0 / 3, 2.0 / 3}}};
    for (const auto& c : cases) {
        AnimatedText line(&font, 0.0f, 0.0f, 0.0f, true);
        line.setText(UString(c.text), 3.0);
        const std::vector<AnimatedLetter*> letters = lettersOf(line);
        ASSERT_EQ(c.starts.size(), letters.size()) << c.text;
        for (size_t i = 0; i < letters.size(); ++i) {
            EXPECT_NEAR(c.starts[i], letters[i]->_start, 1e-9) << c.text << " " << i;
            EXPECT_EQ(3.0, letters[i]->_life);
        }
    }
}

TEST_F(AnimatedTextTest, ANewTextReplacesTheOldAtOnceAndAnEmptyOneClearsTheLine) {
    auto* line = new AnimatedText(&font, 0.0f, 0.0f, 0.0f, true);
    holder.addLast(line);
    line->setText("OLD", 1.0);
    line->setText("NEW!", 1.0);
    // Four letters, not seven, with no tick in between: the old ones leave within setText itself.
    EXPECT_EQ(4u, lettersOf(*line).size());
    line->bAutoRemove = false;
    line->setText(UString(), 1.0);
    holder.tick(0.0, kStep);
    EXPECT_EQ(line, holder._firstChild);
    EXPECT_EQ(nullptr, line->_firstChild);
    // With auto-remove set the emptied line goes.
    line->bAutoRemove = true;
    // Removal is checked only after both ticks, and line may dangle from here on, so only the
    // holder is read.
    holder.tick(0.0, kStep);
    holder.tick(0.0, kStep);
    EXPECT_EQ(nullptr, holder._firstChild);
}

TEST_F(AnimatedTextTest, APlainLineIsOneFadingTextBox) {
    AnimatedText line(&font, 0.0f, 50.0f, 0.0f, false);
    line.setText("Wave 1", 4.0);
    ASSERT_NE(nullptr, line._firstChild);
    EXPECT_EQ(nullptr, line._firstChild->_next);
}

}  // namespace
