/*
 * Runs a server and two clients in one process and checks that a story overlay, held once per
 * client, plays in the first copy only. The test steps frames until both copies exist, lets the
 * story run, then feeds key presses straight into the shared input state. Skipping scenes in the
 * shown copy must in the end close both.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cutscenes/OverlayStack.h"
#include "input/JexInput.h"
#include "support/GameSession.h"

namespace {

// Two players on one computer: two client roles of one process, the second
// for local player 1, each with its copy of the campaign's story overlay.
class StoryOverlaySessionTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        bPlayStory = true;
        startServer(NetHost::GAME_TWO_PLAYERS, 2);
        first = addClient("Ann", NetHost::GAME_TWO_PLAYERS);
        second = addClient("Bob", NetHost::GAME_TWO_PLAYERS);
        second->localPlayerIndex = 1;
        ASSERT_TRUE(joinAll());
    }

    static OverlayStack* storyOf(const NetRole& role) {
        // Null both when no overlay is set and when it is of another type, so the test uses it to
        // wait for opening and for closing.
        return dynamic_cast<OverlayStack*>(rootOf(role)->contextOverlay.get());
    }

    // The key goes down for one frame.
    void pressKey(int key) {
        input()._keys[key] = 1;
        frame();
        // Copied before the key is cleared, so the next frame sees a release; the second copy lets
        // a repeated press count as new.
        std::memcpy(input()._prevKeys, input()._keys, sizeof input()._keys);
        input()._keys[key] = 0;
        frame();
        std::memcpy(input()._prevKeys, input()._keys, sizeof input()._keys);
    }

    MyClient* first = nullptr;
    MyClient* second = nullptr;
};

TEST_F(StoryOverlaySessionTest, OnlyTheShownCopyPlaysAndEitherPlayersFireKeySkips) {
    for (int i = 0; i < 100 && !(storyOf(*first) && storyOf(*second)); ++i) frame();
    OverlayStack* shown = storyOf(*first);
    OverlayStack* hidden = storyOf(*second);
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(3, shown->_scenes.countChildren());
    EXPECT_EQ(nullptr, hidden->currentScene()) << "the second copy holds no scenes";
    EXPECT_FALSE(hidden->_bPlays);

    frames(40);
    EXPECT_FALSE(hidden->bFinished) << "the empty copy waits for the shown one";
    EXPECT_EQ(hidden, storyOf(*second));

    const int fire2 = 0x1D;
    const int fire1 = 0x39;
    global->_settings.key(0, ACTION_FIRE) = fire1;
    global->_settings.key(1, ACTION_FIRE) = fire2;
    pressKey(fire2);
    EXPECT_EQ(2, shown->_scenes.countChildren()) << "player 2's fire key skips for both";
    // Of three scenes player 2's press left two, so two more presses use up the rest.
    pressKey(fire1);
    pressKey(fire1);
    for (int i = 0; i < 60 && (storyOf(*first) || storyOf(*second)); ++i) frame();
    EXPECT_EQ(nullptr, storyOf(*first));
    EXPECT_EQ(nullptr, storyOf(*second)) << "closing the shown copy closes both";
}

}  // namespace
