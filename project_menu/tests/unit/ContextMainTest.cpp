/*
 * Drives the main menu through simulated pointer and key input and checks which screen ends up on
 * top of the stack. The fixture pushes the menu without running a frame, so each test can first
 * decide whether a player profile exists; that matters because a menu ticked without one opens the
 * name entry. Profiles live in the shared global object, and the greeting's text follows the
 * current one from frame to frame. A counting subclass takes the place of the real game start.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "input/KeyIndex.h"
#include "screens/ContextCredits.h"
#include "screens/ContextHighScores.h"
#include "screens/ContextMain.h"
#include "screens/ContextOptions.h"
#include "screens/ContextPlayerName.h"
#include "screens/ContextPlayers.h"
#include "screens/PlayerGreeting.h"
#include "support/FakeBrowser.h"
#include "support/FatalReport.h"
#include "support/ScreenFixture.h"
#include "text/TextBox.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuButton.h"

namespace {

// A main menu that counts the requests to start a game.
class CountingMain : public ContextMain {
public:
    // Replaces the base behaviour instead of calling it, so a click on the start button leaves the
    // menu on top and just raises the count.
    void onStartGame() override { ++starts; }
    int starts = 0;
};

// The greeting sits at y 50 of an 800 x 600 view.
constexpr float kGreetingY = 50.0f;

class ContextMainTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        menu = new CountingMain();
        stack().pushContext(menu);
    }

    // The menu with a named current profile, on top after its first frame.
    void withProfile(const char* name) {
        // A newly added profile becomes the current one, so the frame that follows greets this
        // name and opens no name entry.
        global->_profiles.add(name);
        frame();
    }

    // Walks the menu's children and returns the first greeting, or null if there is none. The cast
    // to JexBase comes first because the links are plain BasicLink pointers.
    PlayerGreeting* greeting() const {
        for (BasicLink* node = menu->_firstChild; node; node = node->_next) {
            if (auto* found = dynamic_cast<PlayerGreeting*>(static_cast<JexBase*>(node)))
                return found;
        }
        return nullptr;
    }

    CountingMain* menu = nullptr;
};

TEST_F(ContextMainTest, GreetsTheCurrentPlayerByName) {
    global->_profiles.add("Ada");
    global->_profiles.add("Bob");
    frame();
    EXPECT_EQ(greeting()->_greetingText->text, UString("Hello, Bob!"));
    global->_profiles.setCurrent(0);
    frame();
    EXPECT_EQ(greeting()->_greetingText->text, UString("Hello, Ada!"));
}

// The greeting's text is a format with the name as its one argument.
TEST_F(ContextMainTest, EveryLanguageGreetsWithOneNameAndRoomToSpare) {
    for (int32_t lang = 0; lang < LANGUAGE_MAX; ++lang) {
        const std::string text = language->getTextIn(lang, TEXT_HELLO);
        size_t conversions = 0;
        // The search resumes behind the two characters just checked. In "Hello, %s!" the sign is
        // at 7, the next search starts at 9 and finds nothing, so the count is 1.
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
            EXPECT_EQ(text.substr(at, 2), "%s") << lang;
            ++conversions;
        }
        EXPECT_EQ(conversions, 1u) << lang;
        // The two characters of "%s" are counted although the name replaces them, which leaves
        // space for the terminator.
        EXPECT_LT(text.size() + Profile::NAME_SIZE, PlayerGreeting::LINE_SIZE) << lang;
    }
}

TEST_F(ContextMainTest, NameFieldWithoutTerminatorIsShownWithinItsField) {
    global->_profiles.add("Ada");
    Profile& profile = global->_profiles.get(0);
    std::memset(profile.name, 'Z', sizeof profile.name);
    // The field now holds no zero byte, and the id is made of 'A' bytes, so a read running on from
    // the name into the id would add As to the greeting.
    profile.id = 0x41414141u;
    frame();
    EXPECT_EQ(greeting()->_greetingText->text, UString("Hello, ZZZZZZZZZZZZZZZZ!"));
}

TEST_F(ContextMainTest, EmptyProfileSlotOpensTheNameEntryUntilANameExists) {
    frame();
    EXPECT_NE(dynamic_cast<ContextPlayerName*>(top()), nullptr);
    EXPECT_EQ(global->_settings.bNoProfile, 1);
    EXPECT_EQ(greeting()->_greetingText->text, UString("Hello, !"));

    global->_profiles.add("Ada");
    // The profile is added before the entry closes, because the menu ticks again in the frame that
    // removes the entry and must find a name by then.
    top()->bFinished = true;
    frame();
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(global->_settings.bNoProfile, 0);
}

TEST_F(ContextMainTest, GreetingAreaTakesItsLeftAndTopEdgesOnly) {
    withProfile("Ada");
    // The area covers x from -100 up to but not including 100, and y from just above 14 up to and
    // including 50. So 50 - 35.9 = 14.1 is inside and 50 - 36 = 14 is outside.
    const struct {
        float x, y;
        bool bOver;
    } cases[] = {
        {-100.0f, kGreetingY, true},       {100.0f, kGreetingY, false},
        {99.9f, kGreetingY, true},         {-100.1f, kGreetingY, false},
        {0.0f, kGreetingY + 0.1f, false},  {0.0f, kGreetingY - 35.9f, true},
        {0.0f, kGreetingY - 36.0f, false}, {0.0f, kGreetingY - 20.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(greeting()->isOver(Vec3(c.x, c.y, 0.0f)), c.bOver) << c.x << ", " << c.y;
        pointer = Vec3(c.x, c.y, 0.0f);
        frame();
        // The highlight must agree with isOver at the same point: red is 255 over the greeting and
        // 192 elsewhere.
        const UColor colour = greeting()->_greetingText->color;
        EXPECT_EQ(colour.r, c.bOver ? 255 : 192) << c.x << ", " << c.y;
    }
}

TEST_F(ContextMainTest, ClickOnTheGreetingOpensThePlayerManager) {
    withProfile("Ada");
    // Five units above the top edge is a miss; ten below it is a hit.
    clickAt(Vec3(0.0f, kGreetingY + 5.0f, 0.0f));
    EXPECT_EQ(top(), menu);
    clickAt(Vec3(0.0f, kGreetingY - 10.0f, 0.0f));
    EXPECT_NE(dynamic_cast<ContextPlayers*>(top()), nullptr);
}

TEST_F(ContextMainTest, ButtonsStartAGameAndOpenTheCredits) {
    withProfile("Ada");
    clickAt(Vec3(0.0f, -50.0f, 0.0f));
    EXPECT_EQ(menu->starts, 1);
    EXPECT_EQ(top(), menu);
    clickAt(Vec3(0.0f, -200.0f, 0.0f));
    EXPECT_NE(dynamic_cast<ContextCredits*>(top()), nullptr);
}

TEST_F(ContextMainTest, HighScoresAndOptionsButtonsOpenTheirScreens) {
    withProfile("Ada");
    clickAt(Vec3(0.0f, -100.0f, 0.0f));
    EXPECT_NE(dynamic_cast<ContextHighScores*>(top()), nullptr);
    // Finishing the screen by hand brings the menu back, so the second button can be tried on the
    // same menu.
    top()->bFinished = true;
    frame();
    ASSERT_EQ(top(), menu);
    clickAt(Vec3(0.0f, -150.0f, 0.0f));
    EXPECT_NE(dynamic_cast<ContextOptions*>(top()), nullptr);
}

TEST_F(ContextMainTest, QuitClosesWithoutAQuestionAndEndsTheProgram) {
    withProfile("Ada");
    clickAt(Vec3(-300.0f, -250.0f, 0.0f));
    // The menu was the last screen, and a stack left empty asks the program to quit.
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(stack().bQuitRequest);
}

TEST_F(ContextMainTest, EscapeAsksFirst) {
    withProfile("Ada");
    pressKey(DIK_ESCAPE);
    EXPECT_NE(dynamic_cast<ContextMessageBox*>(top()), nullptr);
    EXPECT_FALSE(menu->bFinished);
}

TEST_F(ContextMainTest, WebSiteLinkEndsTheProgramWithItsPage) {
    FakeBrowser browser;
    withProfile("Ada");
    clickAt(Vec3(300.0f, -250.0f, 0.0f));
    EXPECT_TRUE(stack().bQuitRequest);
    EXPECT_EQ(global->_pendingWebAddress, UString("http://127.0.0.1/"));
}

TEST_F(ContextMainTest, CtrlAltXIsACrashOnPurpose) {
    withProfile("Ada");
    for (auto keys : {std::initializer_list<int>{DIK_X, DIK_LCONTROL},
                      std::initializer_list<int>{DIK_X, DIK_LMENU}}) {
        frame(keys);
        // The empty frame releases the keys, so the next combination arrives as a fresh press and
        // not as one held over.
        frame();
    }
    EXPECT_EQ(top(), menu);
    EXPECT_FATAL(frame({DIK_X, DIK_LCONTROL, DIK_LMENU}), "Crash requested\\.");
    // An additional key does not block the combination. The expected text is a pattern, hence the
    // escaped dot and brackets, and it also covers the function named on the report's second line.
    EXPECT_FATAL(frame({DIK_X, DIK_LCONTROL, DIK_LMENU, DIK_LSHIFT}),
                 "Crash requested\\.\n Function: tickContents\\(\\)");
}

}  // namespace
