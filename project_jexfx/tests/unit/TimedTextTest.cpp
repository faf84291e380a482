/*
 * Checks the timing of text boxes, floating texts and sprites by feeding them fixed time steps and
 * reading back age, alpha and position. Time passes through a start delay first, then through an
 * age that drives the fades and finally the removal by the parent. Some tests tick the object
 * directly, others tick the parent, which is what releases a finished child. Text boxes stop their
 * age at the lifetime, whereas sprites may run past it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "anim/TimedSprite.h"
#include "gfx/FontQuad.h"
#include "support/EngineScope.h"
#include "text/FloatingText.h"
#include "text/TextBox.h"

namespace {

class TimedText : public testing::Test {
protected:
    TextBox* makeBox(const char* text = "Ready") {
        // The box goes into the parent's child list, so the returned pointer is only good until
        // the parent releases the box.
        auto* box = new TextBox(10, 20, 0, UString(text), &font, UColor(255, 255, 255, 200));
        parent.addLast(box);
        return box;
    }

    EngineScope engine;
    FontQuad font;
    // Declared last so that it is destroyed first, while the font its boxes were given and the
    // engine still exist.
    JexBase parent;
};

TEST_F(TimedText, ABoxWithoutFadesShowsAtOnceAndKeepsItsAlpha) {
    TextBox* box = makeBox();
    EXPECT_DOUBLE_EQ(box->lifetime, 999999.0);
    EXPECT_EQ(box->fontFlags, 5);
    EXPECT_TRUE(box->bShadow);
    EXPECT_FLOAT_EQ(box->xform[12], 10.0f) << "the transform is up to date";
    for (int i = 0; i < 10; ++i) parent.tick(0, 1.0);
    EXPECT_EQ(box->color.a, 200);
    EXPECT_DOUBLE_EQ(box->age, 10.0);
}

TEST_F(TimedText, FadesInOverItsFadeInTime) {
    TextBox* box = makeBox();
    box->fadeInTime = 0.25;
    struct Step {
        double dt;
        int alpha;
    };
    // Alpha is age / 0.25 * 255: 0.1 gives 102, 0.2 gives 204, and from 0.25 on it is held at 255.
    // The box was created with alpha 200, which does not cap the fade.
    const Step steps[] = {{0.1, 102}, {0.1, 204}, {0.1, 255}, {1.0, 255}};
    for (const Step& s : steps) {
        box->tick(0, s.dt);
        EXPECT_EQ(box->color.a, s.alpha) << box->age;
    }
}

TEST_F(TimedText, FadesOutAtTheEndOfItsLifetimeAndDies) {
    TextBox* box = makeBox();
    box->lifetime = 1.0;
    box->fadeOutTime = 0.25;
    struct Step {
        double dt;
        int alpha;
    };
    // The ages reached are 0.5, 0.75, 0.875 and 1.0. At 0.875 half of the fade is left, and 127.5
    // is cut to 127.
    const Step steps[] = {{0.5, 255}, {0.25, 255}, {0.125, 127}, {0.5, 0}};
    for (const Step& s : steps) {
        box->tick(0, s.dt);
        EXPECT_EQ(box->color.a, s.alpha) << box->age;
        // Reaching the lifetime does not mark the box dead in that same tick; the box is still
        // there for one more, fully transparent.
        EXPECT_FALSE(box->bDead);
    }
    EXPECT_DOUBLE_EQ(box->age, 1.0) << "the age stops at the lifetime";
    // The box pointer must not be used after this tick, since the parent has let the box go.
    parent.tick(0, 0.1);
    EXPECT_EQ(parent.countChildren(), 0) << "marked dead and released by its parent";
}

TEST_F(TimedText, ABoxKeptWhenDoneStaysAndChangesNothing) {
    TextBox* box = makeBox();
    box->bDeleteWhenDone = false;
    box->lifetime = 0.5;
    box->fadeOutTime = 0.25;
    parent.tick(0, 1.0);
    parent.tick(0, 1.0);
    EXPECT_EQ(parent.countChildren(), 1);
    EXPECT_EQ(box->color.a, 0);
    // A value no fade would produce here, so any later write to alpha by the finished box would
    // show.
    box->color.a = 77;
    parent.tick(0, 1.0);
    EXPECT_EQ(box->color.a, 77);
    EXPECT_DOUBLE_EQ(box->age, 0.5);
}

TEST_F(TimedText, StartDelayHoldsTheCycleAndItsLastTickCountsWhole) {
    TextBox* box = makeBox();
    box->startDelay = 0.3;
    box->tick(0, 0.2);
    EXPECT_DOUBLE_EQ(box->age, 0.0);
    // Only 0.1 of the delay is left, but the full 0.2 is added to the age, not just the 0.1 beyond
    // the delay.
    box->tick(0, 0.2);
    EXPECT_DOUBLE_EQ(box->age, 0.2);
    box->setText(UString("Go"), 2.0, 0.5);
    EXPECT_DOUBLE_EQ(box->age, 0.0);
    EXPECT_DOUBLE_EQ(box->startDelay, 0.5);
    EXPECT_DOUBLE_EQ(box->lifetime, 2.0);
}

TEST_F(TimedText, FadeOutNowShortensTheLifetime) {
    TextBox* box = makeBox();
    box->fadeOutTime = 0.25;
    box->tick(0, 0.3);
    box->startDelay = 4.0;
    box->fadeOutNow();
    // The new lifetime is the current age plus the fade-out time, 0.3 + 0.25, so the fade starts
    // at once; a pending delay is cleared as well.
    EXPECT_DOUBLE_EQ(box->lifetime, 0.55);
    EXPECT_DOUBLE_EQ(box->startDelay, 0.0);
    TextBox* empty = makeBox("");
    empty->fadeOutTime = 0.25;
    empty->startDelay = 4.0;
    // With an empty text the call changes neither the lifetime nor the delay.
    empty->fadeOutNow();
    EXPECT_DOUBLE_EQ(empty->lifetime, 999999.0);
    EXPECT_DOUBLE_EQ(empty->startDelay, 4.0);
}

TEST_F(TimedText, ShadowIsAQuarterAsOpaque) {
    TextBox* box = makeBox();
    // A quarter of 255 is 63.75 and comes out as 64, so the result is not simply cut down. The
    // expected word has only its alpha byte set, which makes the shadow black.
    const int cases[][2] = {{255, 64}, {128, 32}, {0, 0}};
    for (const auto& c : cases) {
        box->color.a = uint8_t(c[0]);
        const UColor shadow = box->shadowColor();
        EXPECT_EQ(shadow.toWord(), uint32_t(c[1]) << 24) << c[0];
    }
}

TEST_F(TimedText, FloatingTextDriftsEvenWhileWaiting) {
    auto* text =
        new FloatingText(&font, 0, 0, 0, UString("+100"), UColor(0, 255, 0, 255), 0, 64, 0, 0.75);
    parent.addLast(text);
    EXPECT_EQ(text->fontFlags, 68);
    EXPECT_FALSE(text->bShadow);
    EXPECT_DOUBLE_EQ(text->fadeOutTime, 0.25);
    text->startDelay = 1.0;
    text->tick(0, 0.5);
    // 64 units per second for 0.5 seconds; the drift does not wait for the delay, although the age
    // does.
    EXPECT_FLOAT_EQ(text->position.y, 32.0f);
    EXPECT_FLOAT_EQ(text->xform[13], 32.0f);
    EXPECT_DOUBLE_EQ(text->age, 0.0);
}

// ---- sprites ------------------------------------------------------------------

TEST(TimedSpriteTest, IsOpaqueOutsideItsFadesAndClampsTheLastFade) {
    EngineScope engine;
    JexBase parent;
    auto* sprite = new TimedSprite();
    parent.addLast(sprite);
    sprite->color.a = 10;
    sprite->startDelay = 0.5;
    parent.tick(0, 0.25);
    EXPECT_EQ(sprite->color.a, 10) << "untouched while waiting";
    // This tick uses up the delay exactly and counts whole, so the sprite's age is now 0.25.
    parent.tick(0, 0.25);
    EXPECT_EQ(sprite->color.a, 255);

    sprite->lifetime = 1.0;
    sprite->fadeOutTime = 0.5;
    struct Step {
        double dt;
        int alpha;
    };
    // The age goes from 0.25 to 0.9, where 0.1 / 0.5 of the fade is left and alpha is 51. The next
    // step takes it to 1.4, and the negative remainder is clamped to 0.
    const Step steps[] = {{0.65, 51}, {0.5, 0}};
    for (const Step& s : steps) {
        parent.tick(0, s.dt);
        EXPECT_EQ(sprite->color.a, s.alpha) << sprite->age;
    }
    EXPECT_GT(sprite->age, 1.0) << "the age may pass the lifetime once";
    parent.tick(0, 0.1);
    EXPECT_EQ(parent.countChildren(), 0);
}

TEST(TimedSpriteTest, FadesInAndRunsItsStateMachine) {
    EngineScope engine;
    TimedSprite sprite;
    sprite.fadeInTime = 0.25;
    // Alpha is 0.1 / 0.25 * 255 = 102, and the same tick also advances the state's own clock.
    sprite.tick(0, 0.1);
    EXPECT_EQ(sprite.color.a, 102);
    EXPECT_DOUBLE_EQ(sprite.timeInState, 0.1);
}

}  // namespace
