#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/TimedSprite.h"
#include "gfx/Colours.h"
#include "input/KeyIndex.h"
#include "screens/ContextIntro.h"
#include "screens/ContextScroller.h"
#include "screens/ContextSplash.h"
#include "shell/ScreenFader.h"
#include "support/StartupScreenFixture.h"
#include "text/TextBox.h"
#include "widgets/TitleLogo.h"

namespace {

// The splash and the intro as the post-loader leaves them: the intro above
// the main menu's stand-in, the splash above the intro.
class ContextSplashIntroTest : public StartupScreenFixture {
protected:
    void pushBoth() {
        intro = new ContextIntro();
        stack().pushContext(intro);
        splash = new ContextSplash();
        stack().pushContext(splash);
        frame();
    }

    ScreenFader& fader() { return *stack()._screenFader; }

    // The intro's texts, by their text, and its logos.
    int count(const char* text) {
        int found = 0;
        for (BasicLink* child = intro->_firstChild; child; child = child->_next) {
            auto* box = dynamic_cast<TextBox*>(child);
            found += box && !box->bDead && box->text == UString(text);
        }
        return found;
    }
    int logos() {
        int found = 0;
        for (BasicLink* child = intro->_firstChild; child; child = child->_next) {
            auto* logo = dynamic_cast<TitleLogo*>(child);
            found += logo && !logo->bDead;
        }
        return found;
    }
    // The story scroller, when the intro has one.
    ContextScroller* story() {
        for (BasicLink* child = intro->_firstChild; child; child = child->_next)
            if (auto* scroller = dynamic_cast<ContextScroller*>(child)) return scroller;
        return nullptr;
    }
    bool storyHolds(const char* line) {
        for (BasicLink* child = story()->_content->_firstChild; child; child = child->_next) {
            auto* box = dynamic_cast<TextBox*>(child);
            if (box && box->text == UString(line)) return true;
        }
        return false;
    }
    const char* text(TextId number) { return language->getText(number); }

    ContextSplash* splash = nullptr;
    ContextIntro* intro = nullptr;
};

TEST_F(ContextSplashIntroTest, SplashShowsTheMakersLogoOnBlack) {
    pushBoth();
    ASSERT_EQ(splash->countChildren(), 1);
    auto* logo = static_cast<TimedSprite*>(splash->_firstChild);
    EXPECT_EQ(logo->skin, textures->resources.find("vantorel:0", true));
    EXPECT_EQ(splash->_clearColour.toWord(), kBlackWord);
    EXPECT_FALSE(splash->bShowPointer);
    // Half way into its fade-in of 0.25 s, then fully there.
    runUntil(splash, 0.125);
    EXPECT_NEAR(logo->color.a, splash->_time / 0.25 * 255, 1);
    runUntil(splash, 1.0);
    EXPECT_EQ(logo->color.a, 255);
}

// Left alone, the splash gives way to the intro once its clock passes 3.5 s.
TEST_F(ContextSplashIntroTest, SplashEndsAfterItsDuration) {
    pushBoth();
    runUntil(splash, 3.4);
    EXPECT_EQ(stack().getTopContext(), splash);
    // Its logo went at 2.5 s.
    EXPECT_EQ(splash->countChildren(), 0);
    // Finished in the frame that passes 3.5 s, removed in the next one: its
    // clock never reaches 3.6 s.
    runUntil(splash, 3.6);
    EXPECT_EQ(stack().getTopContext(), intro);
}

// Escape, either player's fire key or a click ends the splash, then the
// intro, each in the frame after the press; the main menu's stand-in is left.
TEST_F(ContextSplashIntroTest, KeysAndClicksSkipSplashAndIntro) {
    struct Skip {
        std::string name;
        std::vector<int> keys;
        bool bClick;
    };
    const Skip skips[] = {
        {"escape", {DIK_ESCAPE}, false},
        {"fire 1", {fireKey(0)}, false},
        {"fire 2", {fireKey(1)}, false},
        {"click", {}, true},
    };
    for (const Skip& skip : skips) {
        SCOPED_TRACE(skip.name);
        pushBoth();
        for (Context* screen : {static_cast<Context*>(splash), static_cast<Context*>(intro)}) {
            EXPECT_EQ(stack().getTopContext(), screen);
            frame();
            if (skip.keys.empty()) {
                frame({}, skip.bClick);
            } else {
                frame({skip.keys[0]}, skip.bClick);
            }
            frame();
        }
        EXPECT_EQ(stack().getTopContext(), base);
    }
}

// Skipped at 1 s, the intro leaves nothing behind, and what lies beneath
// fades in from the fader's level.
TEST_F(ContextSplashIntroTest, IntroSkippedEarlyLeavesNothing) {
    pushBoth();
    splash->bFinished = true;
    frame();
    ASSERT_EQ(stack().getTopContext(), intro);
    // Activation covers the view, then the stack fades the intro in.
    EXPECT_GT(fader()._level, 0.95f);
    EXPECT_EQ(fader()._target, 0.0f);
    runUntil(intro, 1.0);
    EXPECT_EQ(intro->countChildren(), 0);
    frame({DIK_ESCAPE});
    frame();
    EXPECT_EQ(stack().getTopContext(), base);
    EXPECT_EQ(fader()._target, 0.0f);
}

// Each event fires once, in the frame that reaches its time, also when a
// long frame jumps over it; after 90 s the intro ends.
TEST_F(ContextSplashIntroTest, IntroTimelineFiresEachEventOnce) {
    pushBoth();
    splash->bFinished = true;
    frame();
    constexpr double kStep = 0.3;
    setFrameLength(kStep);
    // Frames up to the last one before the time.
    auto runBefore = [&](double time) {
        while (intro->_time + kStep < time) frame();
    };
    const char* presents = text(TEXT_VTPRESENTS);
    const char* legal = text(TEXT_COPYRIGHT);
    runBefore(2.0);
    EXPECT_EQ(count(presents), 0);
    frame();
    EXPECT_EQ(count(presents), 1);
    runBefore(6.0);
    EXPECT_EQ(count(presents), 0);
    EXPECT_EQ(logos(), 0);
    frame();
    EXPECT_EQ(logos(), 1);
    EXPECT_EQ(count(legal), 1);
    runBefore(10.5);
    EXPECT_EQ(logos(), 1);
    EXPECT_EQ(count(legal), 0);
    runBefore(15.0);
    EXPECT_EQ(story(), nullptr);
    frame();
    ASSERT_NE(story(), nullptr);
    // The title first, the last paragraph's last line at the end.
    EXPECT_TRUE(storyHolds(text(TEXT_INTRO11)));
    EXPECT_TRUE(storyHolds(text(TEXT_INTRO65)));
    runBefore(16.5);
    EXPECT_EQ(logos(), 0);
    EXPECT_EQ(count(presents) + count(legal), 0);
    runBefore(88.0);
    EXPECT_NE(story(), nullptr);
    EXPECT_EQ(fader()._target, 0.0f);
    frame();
    EXPECT_EQ(fader()._target, 1.0f);
    runBefore(90.0);
    frame();
    EXPECT_TRUE(intro->bFinished);
    frame();
    EXPECT_EQ(stack().getTopContext(), base);
}

TEST_F(ContextSplashIntroTest, IntroTextsArePlacedAndTimedAsShown) {
    pushBoth();
    splash->bFinished = true;
    frame();
    runUntil(intro, 6.0);
    for (BasicLink* child = intro->_firstChild; child; child = child->_next) {
        auto* box = dynamic_cast<TextBox*>(child);
        if (!box || box->text != UString(text(TEXT_COPYRIGHT))) continue;
        // The default view is 600 high.
        EXPECT_EQ(box->position.y, -290.0f);
        EXPECT_EQ(box->fontFlags, 36);
        EXPECT_EQ(box->font, small.get());
        EXPECT_EQ(box->lifetime, 4.0);
        EXPECT_FALSE(box->bShadow);
    }
    EXPECT_EQ(count(text(TEXT_COPYRIGHT)), 1);
}

}  // namespace
