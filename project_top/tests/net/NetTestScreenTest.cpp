/*
 * Drives a screen that runs one host and a list of clients, and checks what its keys do: A adds a
 * client, S removes the newest, W stops the host and Q starts one. The clients are the screen's
 * children, so the tests count and index them through its child list. Keys are fed as a pair of
 * current and previous states per step, and the screen reacts to the change between the two. Game
 * time advances by a fixed step, but packets cross real sockets and need real time as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "input/KeyIndex.h"
#include "session/ContextNetTest.h"
#include "support/GameSession.h"

namespace {

// The developer's network-test screen on real sockets of this machine,
// driven by its keys frame by frame.
class NetTestScreenTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        addStoryResources();
        global->_profiles.add("Dev");
        screen = std::make_unique<ContextNetTest>();
    }

    void TearDown() override {
        // Dropped before the base tears down the session; left to the fixture's destructor, the
        // screen would outlive what it was built on.
        screen.reset();
        GameSession::TearDown();
    }

    // One frame of the screen with exactly these keys down.
    void step(std::initializer_list<int> keys = {}) {
        JexInput& in = input();
        // The old state moves to the previous one before the new keys are set. A key counts as
        // newly down when it is set now and was clear before, so two steps with A give one press,
        // not two.
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        advanceClock();
        screen->tickContents(time, FRAME);
    }

    void press(int key) {
        // The empty step after it releases the key; without it a second press of the same key
        // would look like holding it.
        step({key});
        step();
    }

    int clientCount() const { return screen->countChildren(); }

    MyClient* client(int index) const {
        // Index 0 is the oldest client, and an index past the end gives null. The cast is
        // unchecked and relies on the screen having no children but clients.
        BasicLink* node = screen->_firstChild;
        for (int i = 0; i < index && node; ++i) node = node->_next;
        return static_cast<MyClient*>(node);
    }

    uint16_t hostPort() const { return screen->_server->connection->address.getPort(); }

    std::unique_ptr<ContextNetTest> screen;
};

TEST_F(NetTestScreenTest, ClientsJoinTheHostWithOverlaysSpreadAlongTheTop) {
    ASSERT_NE(screen->_server, nullptr);
    EXPECT_FALSE(screen->bEscapeCloses);
    for (int i = 0; i < 3; ++i) press(DIK_A);
    ASSERT_EQ(clientCount(), 3);
    // The overlays stand 175 apart, from -225: -225, -50, 125.
    const float expected[] = {-225.0f, -50.0f, 125.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(client(i)->debugOverlayPos.x, expected[i]) << i;
        EXPECT_FLOAT_EQ(client(i)->debugOverlayPos.y, 280.0f) << i;
        EXPECT_EQ(client(i)->serverAddress.getPort(), hostPort());
    }
    for (int i = 0; i < 400 && screen->_server->getNodeCount() < 3; ++i) {
        step();
        // The sockets work in real time while the steps only move the test's clock, so each turn
        // gives them 2 ms. The loop ends once three have joined, or after 400 turns, at least 0.8
        // s.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(screen->_server->getNodeCount(), 3);
}

TEST_F(NetTestScreenTest, ClientsGoNewestFirstAndNoneIsMadeWithoutAHost) {
    press(DIK_S);
    EXPECT_EQ(clientCount(), 0);
    press(DIK_A);
    press(DIK_A);
    // Kept to show that S takes the second client and leaves this one.
    MyClient* first = client(0);
    press(DIK_S);
    ASSERT_EQ(clientCount(), 1);
    EXPECT_EQ(client(0), first);
    press(DIK_W);
    EXPECT_EQ(screen->_server, nullptr);
    press(DIK_A);
    EXPECT_EQ(clientCount(), 1) << "nothing to connect to";
    press(DIK_W);
    press(DIK_Q);
    ASSERT_NE(screen->_server, nullptr);
    press(DIK_Q);
    // The remaining client has outlived both the stop of its host and the start of another.
    EXPECT_EQ(clientCount(), 1);
}

// A held key acts once, on the frame in which it goes down.
TEST_F(NetTestScreenTest, AKeyActsOnceWhileHeld) {
    step({DIK_A});
    step({DIK_A});
    step({DIK_A});
    EXPECT_EQ(clientCount(), 1);
}

TEST_F(NetTestScreenTest, NewHostTakesAFreshPort) {
    // Read before W, because hostPort goes through the server, which W sets to null.
    const uint16_t before = hostPort();
    press(DIK_A);
    press(DIK_W);
    press(DIK_Q);
    ASSERT_NE(screen->_server, nullptr);
    EXPECT_NE(hostPort(), before);
    EXPECT_EQ(client(0)->serverAddress.getPort(), before) << "started before W";
}

}  // namespace
