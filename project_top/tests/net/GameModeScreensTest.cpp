/*
 * Walks through the menu screens that lead to a game and checks which screen or session each
 * choice opens. The tests push a screen onto the stack, set its choice fields directly, and let
 * press() activate a button and run one tick. They then look at the top of the stack, at the
 * global settings and profile, and at the log. Screens and sessions left on the stack carry over
 * within a test, so cases that share a test call clearStack() between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionScreens.h"
#include "net/NetAddress.h"
#include "screens/ContextNetWizard.h"
#include "session/ContextNetOptions.h"
#include "session/ContextSoloGame.h"
#include "session/ContextStartGame.h"
#include "shell/ContextManager.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuRadioButton.h"
#include "widgets/MenuTextField.h"

namespace {

using Choice = ContextStartGame::Choice;

// The screens that lead to a session, on the screen stack of the shell's
// test engine; buttons are pressed by activating them.
class GameModeScreensTest : public SessionScreens {
protected:
    void TearDown() override {
        // The stack is reached through global, so it has to be emptied before the base class takes
        // its part down.
        clearStack();
        SessionScreens::TearDown();
    }

    // Every screen on the stack goes, as the stack deletes them.
    void clearStack() {
        while (Context* top = stack().getTopContext()) {
            // The screen is unlinked before it is deleted, so the next getTopContext() cannot
            // return a deleted one.
            stack().removeChild(top);
            delete top;
        }
    }

    ContextManager& stack() { return *global->_contextManager; }

    // Hands the screen to the stack and returns it with its own type, so that tests can reach its
    // fields. A pushed screen has to come from new, because clearStack() deletes it.
    template <class Screen>
    Screen* push(Screen* screen) {
        stack().pushContext(screen);
        return screen;
    }

    // One frame of the screen, with the button pressed when given.
    void press(Context* screen, MenuButton* button) {
        // The activation comes before the tick, so the same call already handles the press. With a
        // null button this is a plain tick, which tests use to let a screen refresh its buttons.
        if (button) button->activate();
        // The time belongs to the fixture and keeps rising from one press to the next, also across
        // screens.
        time += 0.02;
        screen->tickContents(time, 0.02);
    }

    // Collects the direct children of the given type in list order, so back() is the row added
    // last. Deeper descendants are not searched.
    template <class T>
    static std::vector<T*> childrenOf(JexBase* parent) {
        std::vector<T*> found;
        for (BasicLink* child = parent->_firstChild; child; child = child->_next) {
            if (auto* item = dynamic_cast<T*>(static_cast<JexBase*>(child))) found.push_back(item);
        }
        return found;
    }

    // Gives null when the top screen is of another type or the stack is empty, so it serves both
    // as a check and as access.
    template <class T>
    T* top() {
        return dynamic_cast<T*>(stack().getTopContext());
    }
};

TEST_F(GameModeScreensTest, TheChooserOffersPlaybackOnlyWithTheDebugLockOpen) {
    for (bool bLocked : {true, false}) {
        // The lock has to be set before the chooser is built, because the rows are counted without
        // a tick.
        engine().bDebugLocked = bLocked;
        ContextStartGame chooser;
        const auto rows = childrenOf<MenuRadioButton>(&chooser);
        ASSERT_EQ(size_t(bLocked ? 5 : 6), rows.size());
        // The sixth row lies 75 below the fifth: -225 against -150.
        EXPECT_FLOAT_EQ(bLocked ? -150.0f : -225.0f, rows.back()->position.y);
        EXPECT_EQ(0, chooser._choice);
    }
}

// One row of the routing table: the choice made, whether the network was set up before, the kind
// of screen expected and a piece of text the log has to contain.
struct RouteCase {
    int choice;
    bool bNetworkConfigured;
    // What Next opens: the solo screen, the settings screen, the network
    // wizard or a session.
    enum Opens { SOLO, SETTINGS, WIZARD, SESSION } opens;
    const char* logLine;
};

class ChooserRouteTest : public GameModeScreensTest,
                         public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ChooserRouteTest, NextOpensTheScreenOfTheChosenKind) {
    const RouteCase& c = GetParam();
    // The lock is open for each case, since the playback choice is offered only then.
    engine().bDebugLocked = false;
    global->_settings.bNetworkConfigured = c.bNetworkConfigured;
    auto* chooser = push(new ContextStartGame());
    chooser->_choice = c.choice;
    press(chooser, chooser->_nextButton);
    // Each line compares two truth values, so a case also fails when one of the three other kinds
    // is on top.
    EXPECT_EQ(c.opens == RouteCase::SOLO, top<ContextSoloGame>() != nullptr);
    EXPECT_EQ(c.opens == RouteCase::SETTINGS, top<ContextNetOptions>() != nullptr);
    EXPECT_EQ(c.opens == RouteCase::WIZARD, top<ContextNetWizard>() != nullptr);
    EXPECT_EQ(c.opens == RouteCase::SESSION, top<ContextNetManager>() != nullptr);
    if (c.opens == RouteCase::SESSION) {
        // The session on the stack has to be the very one that the rest of the program finds
        // through global.
        EXPECT_EQ(top<ContextNetManager>(), global->_netManager);
    }
    // The chooser stays beneath.
    EXPECT_FALSE(chooser->bFinished);
    if (auto* settings = top<ContextNetOptions>()) {
        // Friends and internet games share gametype 3, so this flag is all that tells them apart
        // on the settings screen.
        EXPECT_EQ(c.choice == Choice::CHOICE_FRIENDS, settings->_bFriendsGame);
    }
    EXPECT_NE(std::string::npos, logText().find(c.logLine)) << c.logLine;
}

// LAN and friends games appear twice, because without a configured network they lead to the wizard
// first. A game for two players goes straight to its settings even then.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChooserRouteTest,
    ::testing::Values(
        RouteCase{Choice::CHOICE_SOLO, false, RouteCase::SOLO, "gametype 0, bFriendsGame=0"},
        RouteCase{Choice::CHOICE_TWO_PLAYERS, false, RouteCase::SETTINGS,
                  "gametype 1, bFriendsGame=0"},
        RouteCase{Choice::CHOICE_LAN, false, RouteCase::WIZARD, "gametype 2, bFriendsGame=0"},
        RouteCase{Choice::CHOICE_LAN, true, RouteCase::SETTINGS, "gametype 2, bFriendsGame=0"},
        RouteCase{Choice::CHOICE_FRIENDS, false, RouteCase::WIZARD, "gametype 3, bFriendsGame=1"},
        RouteCase{Choice::CHOICE_FRIENDS, true, RouteCase::SETTINGS, "gametype 3, bFriendsGame=1"},
        RouteCase{Choice::CHOICE_INTERNET, true, RouteCase::SETTINGS, "gametype 3, bFriendsGame=0"},
        RouteCase{Choice::CHOICE_PLAYBACK, false, RouteCase::SESSION,
                  "gametype 4, bFriendsGame=0"}));

// Without a matchmaking address an internet game cannot start: the settings
// screen says so in a box and stays; an address with only one part empty
// is taken.
TEST_F(GameModeScreensTest, AnInternetGameNeedsAMatchmakingAddress) {
    struct Case {
        NetAddress address;
        bool bStarts;
    };
    // Only an address with both host and port at zero is refused. That case comes first, while no
    // session has existed yet, so its check for a null _netManager is not touched by the other
    // cases.
    const Case cases[] = {{NetAddress(0u, 0), false},
                          {NetAddress(NetAddress::LOOPBACK, 0), true},
                          {NetAddress(0u, 23010), true}};
    for (const Case& c : cases) {
        setMatchServer(c.address);
        auto* settings = push(new ContextNetOptions(NetHost::GAME_INTERNET, false));
        press(settings, settings->_nextButton);
        // For the refused address this reads true == (not finished), for the others false == (not
        // finished), so the screen closes exactly when a game starts.
        EXPECT_EQ(!c.bStarts, settings->bFinished == false);
        if (!c.bStarts) {
            auto* box = top<ContextMessageBox>();
            ASSERT_NE(nullptr, box);
            EXPECT_EQ(
                "Internet games are not available.|Please run the Network Wizard|for a "
                "status update.",
                box->_text.str());
            EXPECT_EQ(nullptr, global->_netManager);
        } else {
            EXPECT_NE(nullptr, top<ContextNetManager>());
        }
        clearStack();
    }
}

TEST_F(GameModeScreensTest, TwoPlayerAndLanGamesStartWithoutAnAddress) {
    for (int gametype : {NetHost::GAME_TWO_PLAYERS, NetHost::GAME_LAN}) {
        // This is the same empty address that stops an internet game in the test above.
        setMatchServer(NetAddress(0u, 0));
        auto* settings = push(new ContextNetOptions(gametype, false));
        EXPECT_EQ(nullptr, settings->_wizardButton);
        press(settings, settings->_nextButton);
        ContextNetManager* session = top<ContextNetManager>();
        ASSERT_NE(nullptr, session) << gametype;
        EXPECT_EQ(gametype, session->gametype);
        EXPECT_FALSE(session->bFriendsGame);
        EXPECT_FALSE(session->bDoNotMatch);
        clearStack();
    }
}

TEST_F(GameModeScreensTest, AFriendsGameNeedsAKeywordAndIgnoringGamesReachesTheSession) {
    // A full address is set so that the keyword alone can decide whether Next is enabled.
    setMatchServer(NetAddress(NetAddress::LOOPBACK, 23010));
    auto* friends = push(new ContextNetOptions(NetHost::GAME_INTERNET, true));
    ASSERT_EQ(size_t(1), childrenOf<MenuTextField>(friends).size());
    // The button's state is refreshed in the tick, so a tick is needed before each look at
    // bDisabled.
    press(friends, nullptr);
    EXPECT_TRUE(friends->_nextButton->bDisabled);
    // A single character is enough to count as a keyword.
    global->_settings.gameKeyword[0] = 'x';
    press(friends, nullptr);
    EXPECT_FALSE(friends->_nextButton->bDisabled);
    clearStack();

    auto* matched = push(new ContextNetOptions(NetHost::GAME_INTERNET, false));
    EXPECT_EQ(0, matched->_bDoNotMatch);
    // Setting the field stands for ticking the box; the session created by Next has to take the
    // value over.
    matched->_bDoNotMatch = 1;
    press(matched, matched->_nextButton);
    ContextNetManager* session = top<ContextNetManager>();
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(session->bDoNotMatch);
    EXPECT_FALSE(session->bFriendsGame);
}

TEST_F(GameModeScreensTest, ALockedProfileCannotChooseTheHardestDifficulty) {
    Profile& profile = global->_profiles.getCurrent();
    profile.difficulty = 2;
    profile.switches[0] = 0;
    // No tick runs before the check, so building the screen is already enough to lower the
    // difficulty from 2 to 1.
    ContextNetOptions settings(NetHost::GAME_LAN, false);
    EXPECT_EQ(1, profile.difficulty);

    // The settings screen has just lowered the value, so it is raised again to give the solo
    // screen something to correct.
    profile.difficulty = 2;
    auto* solo = push(new ContextSoloGame());
    press(solo, nullptr);
    EXPECT_EQ(1, profile.difficulty);
    EXPECT_TRUE(solo->_difficultyButtons[2]->bDisabled);
    EXPECT_FALSE(solo->_difficultyButtons[0]->bDisabled);
}

TEST_F(GameModeScreensTest, TheSoloScreenOffersTheSavedMissionOnlyWhenThereIsOne) {
    Profile& profile = global->_profiles.getCurrent();
    auto* fresh = push(new ContextSoloGame());
    EXPECT_EQ(ContextSoloGame::MISSION_NEW, fresh->_missionChoice);
    EXPECT_TRUE(fresh->_continueButton->bDisabled);
    EXPECT_EQ("You don't have a saved mission yet.", fresh->_continueButton->_disabledHint.str());
    clearStack();

    // A wave other than 0 marks a saved mission. It is set before the screen is built, because the
    // preselected choice is checked without a tick.
    profile.savedGame[Profile::SAVE_WAVE] = 1;
    auto* saved = push(new ContextSoloGame());
    EXPECT_EQ(ContextSoloGame::MISSION_CONTINUE, saved->_missionChoice);
    press(saved, nullptr);
    // Continuing keeps the difficulty buttons off.
    for (auto* button : saved->_difficultyButtons) EXPECT_TRUE(button->bDisabled);
    // The choice is changed after the tick above, so the press below handles a new mission while a
    // saved one still exists.
    saved->_missionChoice = ContextSoloGame::MISSION_NEW;
    press(saved, saved->_nextButton);
    // A new mission forgets the saved one before the session exists.
    EXPECT_EQ(0, profile.savedGame[Profile::SAVE_WAVE]);
    EXPECT_TRUE(saved->bFinished);
    ContextNetManager* session = top<ContextNetManager>();
    ASSERT_NE(nullptr, session);
    EXPECT_EQ(NetHost::GAME_SOLO, session->gametype);
}

}  // namespace
