/*
 * Runs a server and two clients in one process and checks the pause menu and the chat entry from
 * key press to shared result. Pausing starts at one client, goes through the server and must show
 * an overlay on every role, while chat goes from one entry to the server's log and both clients'
 * message logs. All roles read the same input object, so a key meant for one player reaches the
 * other as well. Results that travel need a few frames, and clicks on the menu count only after it
 * has been open for a while.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/ContextChatInput.h"
#include "campaign/OverlayPauseMenu.h"
#include "input/KeyIndex.h"
#include "support/GameSession.h"
#include "support/HasLine.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuTextField.h"
#include "widgets/MessageLog.h"

namespace {

// A LAN game of Ann and Bob, standing still at its start.
class PauseMenuAndChatTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        startServer(NetHost::GAME_LAN);
        ann = addClient("Ann", NetHost::GAME_LAN);
        bob = addClient("Bob", NetHost::GAME_LAN);
        ASSERT_TRUE(joinAll());
        // Held after both have joined, so the campaign does not move on while a test waits.
        holdCampaign();
    }

    std::vector<NetRole*> roles() const {
        // The server comes first, then the clients in the order they were added.
        std::vector<NetRole*> all{server.get()};
        for (const auto& client : clients) all.push_back(client.get());
        return all;
    }

    // Opens the pause menu through Ann's Escape, sent with her input.
    void pause() {
        // The key is put on Ann's own copy of her player record, under her role. The frames after
        // it let it travel to the server and the menu come back to all.
        as(ann,
           [&] { rootOf(*ann)->findLocalPlayerInfo()->_pendingKey = MyRootObject::KEY_ESCAPE; });
        frames(3);
    }

    OverlayPauseMenu* menuOf(const NetRole& role) const {
        // Gives null both when no overlay is open and when the open one is of another kind.
        return dynamic_cast<OverlayPauseMenu*>(rootOf(role)->contextOverlay.get());
    }

    bool pausedEverywhere() const {
        for (const NetRole* role : roles()) {
            if (!menuOf(*role)) return false;
        }
        return true;
    }

    // One key goes down with its character for a frame, then up.
    void typeKey(int key, char character) {
        // Set now and clear in the previous state, the key reads as newly pressed. The second
        // frame shows the release, and the last lines wipe the key and its character so that
        // nothing is typed twice.
        input()._keys[key] = 1;
        input()._prevKeys[key] = 0;
        input()._lastKey = key;
        input()._lastChar = uint8_t(character);
        input()._typed[0] = character;
        frame();
        input()._typed[0] = '\0';
        input()._keys[key] = 0;
        input()._prevKeys[key] = 1;
        frame();
        input()._prevKeys[key] = 0;
        input()._lastKey = 0;
        input()._lastChar = 0;
    }

    void openChatEntries() {
        global->_settings.chatKey = DIK_T;
        // Up now but down before: the entry opens on the release of the chat key. Both clients
        // read this input, so Ann and Bob each get an entry.
        input()._keys[DIK_T] = 0;
        input()._prevKeys[DIK_T] = 1;
        frame();
        input()._prevKeys[DIK_T] = 0;
    }

    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
};

TEST_F(PauseMenuAndChatTest, ThePauseMenuHoldsItsPanelAndTwoButtonsOnEveryPeer) {
    pause();
    ASSERT_TRUE(pausedEverywhere());
    for (NetRole* role : roles()) {
        OverlayPauseMenu* menu = menuOf(*role);
        ASSERT_NE(nullptr, menu->_resumeButton.get());
        ASSERT_NE(nullptr, menu->_quitButton.get());
        EXPECT_EQ("Resume game", menu->_resumeButton.get()->_caption.str());
        EXPECT_EQ("Quit game", menu->_quitButton.get()->_caption.str());
        // Y grows upwards, so Resume stands above Quit.
        EXPECT_GT(menu->_resumeButton.get()->position.y, menu->_quitButton.get()->position.y);
    }
}

TEST_F(PauseMenuAndChatTest, ThePausedPointerLetsGoAtTheWindowEdgeEvenAfterTheStacksFrame) {
    auto gameScreen = std::make_unique<Context>();
    // This screen hides the pointer and is the one on the stack, so its update is what could undo
    // the pause menu's hold on the mouse.
    gameScreen->bShowPointer = false;
    global->_contextManager->pushContext(gameScreen.get());
    pause();
    ASSERT_TRUE(pausedEverywhere());
    global->_contextManager->update(time, FRAME);
    EXPECT_EQ(1, input().bReleaseMouseAtEdge);
    // The stack was given a plain pointer, so the screen must leave it before the unique_ptr
    // destroys it.
    global->_contextManager->unlinkChild(gameScreen.get());
}

TEST_F(PauseMenuAndChatTest, ResumeClosesTheMenuOnlyOnceItIsOldEnough) {
    pause();
    ASSERT_TRUE(pausedEverywhere());
    // 0.5 s after opening: the click is dropped.
    frames(8);
    menuOf(*ann)->_resumeButton.get()->activate();
    frames(3);
    EXPECT_TRUE(pausedEverywhere());
    // Past 0.75 s the next click closes it for everybody.
    frames(5);
    menuOf(*ann)->_resumeButton.get()->activate();
    frames(3);
    for (NetRole* role : roles()) EXPECT_EQ(nullptr, rootOf(*role)->contextOverlay.get());
}

TEST_F(PauseMenuAndChatTest, QuitEndsTheGameWithReasonOneOnlyAfterTheFirstMoment) {
    pause();
    // Clicked as soon as the menu is open, so it has no effect; the same click 17 frames later
    // ends Bob's game and leaves Ann's running.
    menuOf(*bob)->_quitButton.get()->activate();
    frame();
    EXPECT_EQ(NetRole::QUIT_NONE, bob->quitReason);
    frames(16);
    menuOf(*bob)->_quitButton.get()->activate();
    frame();
    EXPECT_EQ(NetRole::QUIT_USER, bob->quitReason);
    EXPECT_EQ(NetRole::QUIT_NONE, ann->quitReason);
}

TEST_F(PauseMenuAndChatTest, EscapeInAnOpenChatEntryClosesOnlyTheEntry) {
    pause();
    // Makes the menu old enough to take input, so its age cannot be the reason why it survives the
    // Escape.
    frames(20);
    openChatEntries();
    ASSERT_NE(nullptr, rootOf(*ann)->chatInput);
    typeKey(DIK_ESCAPE, 0);
    frames(3);
    EXPECT_EQ(nullptr, rootOf(*ann)->chatInput);
    EXPECT_TRUE(pausedEverywhere());
}

TEST_F(PauseMenuAndChatTest, TypedChatReachesTheServerLogAndEveryClient) {
    openChatEntries();
    ASSERT_NE(nullptr, rootOf(*ann)->chatInput);
    // Only Ann's entry reads the keys, as on her own computer.
    rootOf(*bob)->chatInput->bFinished = true;
    // Gives Bob's finished entry a frame to go before the first letter; otherwise it would type
    // along and could send the line a second time.
    frame();
    typeKey(DIK_H, 'h');
    typeKey(DIK_I, 'i');
    EXPECT_STREQ("hi", rootOf(*ann)->chatInput->_message);
    typeKey(DIK_RETURN, 0);
    frames(3);
    EXPECT_EQ(nullptr, rootOf(*ann)->chatInput);
    // The server logs the bare text, while the clients' lines carry the sender's name.
    EXPECT_NE(std::string::npos, logText().find("Chat message: hi"));
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), "Ann: hi"));
    EXPECT_TRUE(hasLine(*bob->messageLog.get(), "Ann: hi"));
}

TEST_F(PauseMenuAndChatTest, TheChatFieldStopsAtItsByteLimit) {
    openChatEntries();
    ContextChatInput* entry = rootOf(*ann)->chatInput.get();
    ASSERT_NE(nullptr, entry);
    // One key more than fits: the last h must be dropped and the text keep exactly MAX_TYPED
    // letters.
    for (int i = 0; i < ContextChatInput::MAX_TYPED + 1; ++i) typeKey(DIK_H, 'h');
    EXPECT_EQ(std::string(size_t(ContextChatInput::MAX_TYPED), 'h'), entry->_message);
}

TEST_F(PauseMenuAndChatTest, EnterWithAnEmptyLineClosesTheEntryAndSendsNothing) {
    openChatEntries();
    ASSERT_NE(nullptr, rootOf(*ann)->chatInput);
    // Counted after joining and opening, so earlier lines do not matter and any line sent by Enter
    // would show.
    const size_t before = ann->messageLog.get()->_lines.size();
    typeKey(DIK_RETURN, 0);
    frames(3);
    EXPECT_EQ(nullptr, rootOf(*ann)->chatInput);
    EXPECT_EQ(before, ann->messageLog.get()->_lines.size());
}

}  // namespace
