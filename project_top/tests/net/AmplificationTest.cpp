#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "campaign/ContextOverlay.h"
#include "cutscenes/OverlayStack.h"
#include "net/Node.h"
#include "net/PeerBounds.h"
#include "support/CallHashes.h"
#include "support/GameSession.h"
#include "support/HasLine.h"
#include "support/MeasuredRole.h"

namespace {

// What the server logs when it drops a client whose messages made it send
// more than the client's share of its packet.
const char* const kShareRefusal = "refused messages that make the server send more than";

// A LAN game of two players, Ann and Bob, standing still at its start; the
// server keeps the length of the largest message it sent.
class AmplificationTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        measured = &startServer<MeasuredServer>(NetHost::GAME_LAN);
        ann = addClient("Ann", NetHost::GAME_LAN);
        bob = addClient("Bob", NetHost::GAME_LAN);
        ASSERT_TRUE(joinAll());
        holdCampaign();
    }

    PlayerInfo* recordOn(MyClient* client, const MyClient* owner) const {
        return rootOf(*client)->findPlayerInfoByHostUID(owner->hostUID);
    }

    // The client's calls, one after another, in as many messages as given
    // that all reach the server before its next network tick, together as
    // large as the largest message: the bytes the client's own input takes
    // at its tick are left free.
    void flood(MyClient* client, int messages, const std::function<void()>& call) {
        const int most = Node::MAX_MESSAGE_BYTES - kOwnInputRoom;
        int sent = 0;
        as(client, [&] {
            client->clearCommands();
            for (int m = 0; m < messages; ++m) {
                int last = 0;
                while (client->commandPacket.getLength() + last <= most / messages) {
                    const int before = client->commandPacket.getLength();
                    call();
                    last = client->commandPacket.getLength() - before;
                }
                sent += client->commandPacket.getLength();
                if (m + 1 < messages) client->flushCommands();
            }
        });
        EXPECT_GT(sent, most - messages * kOwnInputRoom);
    }

    int shownOverlayOn(const NetRole& role) const {
        const ContextOverlay* overlay = rootOf(role)->contextOverlay.get();
        return overlay ? overlay->objectUID : 0;
    }

    static constexpr int kOwnInputRoom = 64;

    const MeasuredServer* measured = nullptr;
    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
};

// ---- what a client's message makes the server send ------------------------------------

class FloodTest;

// A call that Bob's client may make, sent as often as the largest message
// carries, and whether the server then drops Bob for it.
struct Flood {
    std::string name;
    // The messages that carry the calls before the server's next tick.
    int messages;
    // Sets the game up for the flood.
    std::function<void(FloodTest&)> prepare;
    std::function<void(FloodTest&)> call;
    bool bSenderDropped;

    friend void PrintTo(const Flood& flood, std::ostream* out) { *out << flood.name; }
};

class FloodTest : public AmplificationTest, public testing::WithParamInterface<Flood> {
public:
    // The calls of the table, written on Bob's client.
    void chat(const char* line) { recordOn(bob, bob)->sendChatMessage(line); }
    void chatAsAnn() { recordOn(bob, ann)->sendChatMessage("x"); }
    void pressEscape() {
        recordOn(bob, bob)->setInput(Vec3(), Vec3(), false, false, MyRootObject::KEY_ESCAPE, 0,
                                     true);
    }
    // The client's own input at its tick, after the flood, presses it too.
    void holdEscape() {
        as(bob, [&] { recordOn(bob, bob)->_pendingKey = MyRootObject::KEY_ESCAPE; });
    }
    void askToClose() { rootOf(*bob)->requestCloseOverlay(shownOverlayOn(*bob)); }
    void pauseByAnn() {
        as(ann, [&] { recordOn(ann, ann)->_pendingKey = MyRootObject::KEY_ESCAPE; });
        frames(3);
    }
};

// Bob's flood reaches the server whole: the server plays on and never sends
// more than the part of its packet that it shares out; where the calls would
// make it send more than Bob's share, it drops Bob with a log line, and Ann
// plays on.
TEST_P(FloodTest, NeverOverfillsTheServersPacket) {
    const Flood& c = GetParam();
    if (c.prepare) c.prepare(*this);
    const int shownBefore = shownOverlayOn(*server);
    flood(bob, c.messages, [&] { c.call(*this); });
    frames(4);
    EXPECT_EQ(c.bSenderDropped ? 1 : 2, server->getNodeCount());
    EXPECT_NE(nullptr, server->findNode(ann->hostUID)) << "Ann plays on";
    EXPECT_LE(measured->largestCommandMessage,
              Packet::DEFAULT_CAPACITY - PeerBounds::LEAST_ROOM_FOR_OWN_WRITES);
    if (c.name == "escapeAsInput") {
        EXPECT_NE(0, shownOverlayOn(*server)) << "the menu opens once";
    }
    if (c.name == "closeRequestsForTheShownMenu") {
        EXPECT_NE(0, shownBefore);
        EXPECT_EQ(0, shownOverlayOn(*server)) << "the menu closes once";
    }
    frames(2);
    EXPECT_EQ(c.bSenderDropped, logText().find(kShareRefusal) != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, FloodTest,
    testing::Values(
        // Each line goes to every client twice: in the message log and as
        // the ship's speech.
        Flood{"chatOfOneCharacter", 1, {}, [](FloodTest& t) { t.chat("x"); }, true},
        Flood{"chatOfTheLongestLines",
              1,
              {},
              [](FloodTest& t) { t.chat("0123456789012345678901234567890123456789"); },
              true},
        Flood{"chatInSmallMessagesBeforeTheNextTick",
              32,
              {},
              [](FloodTest& t) { t.chat("x"); },
              true},
        // The server takes nothing from a record that the sender does not
        // own, and sends nothing for it.
        Flood{"chatInAnotherPlayersName", 1, {}, [](FloodTest& t) { t.chatAsAnn(); }, false},
        // Input is kept until the server's next tick: one menu opens.
        Flood{"escapeAsInput", 1, [](FloodTest& t) { t.holdEscape(); },
              [](FloodTest& t) { t.pressEscape(); }, false},
        // The first request closes the menu; the rest name no overlay shown.
        Flood{"closeRequestsForTheShownMenu", 1, [](FloodTest& t) { t.pauseByAnn(); },
              [](FloodTest& t) { t.askToClose(); }, false}),
    [](const testing::TestParamInfo<Flood>& info) { return info.param.name; });

// Players chat at a person's pace, each a line of the longest text every
// second, and a line piled up behind each second of a link that stalled for
// the five seconds that a node may stay silent: no player is dropped.
TEST_F(AmplificationTest, ChatAtAPersonsPaceIsNeverRefused) {
    const char* const line = "0123456789012345678901234567890123456789";
    for (int second = 0; second < 10; ++second) {
        for (MyClient* client : {ann, bob})
            as(client, [&] { recordOn(client, client)->sendChatMessage(line); });
        frames(int(1.0 / FRAME));
    }
    const int twoPlayersLines = measured->largestCommandMessage;
    as(bob, [&] {
        for (int i = 0; i < 5; ++i) recordOn(bob, bob)->sendChatMessage(line);
    });
    frames(3);
    EXPECT_EQ(2, server->getNodeCount());
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), std::string("Bob: ") + line));
    std::printf(
        "Two chat lines of the longest text in a network tick: %d bytes sent; five "
        "lines of one player: %d bytes\n",
        twoPlayersLines, measured->largestCommandMessage);
    RecordProperty("largestCommandMessage", measured->largestCommandMessage);
    EXPECT_EQ(std::string::npos, logText().find(kShareRefusal));
}

// ---- what a server's objects make a client send ------------------------------------------

// The close requests that the role wrote in its last network tick.
int closeRequestsSent(const NetRole& role) {
    static const RuntimeClass* const closeCall =
        RuntimeClassManager::getInstance()->findByHash(kRequestCloseOverlay);
    return role.rpcCountsLast[closeCall->index];
}

// A hostile server has made Ann's client hold story overlays in its tree,
// which tick there but are not the one that the root shows (it shows none).
// Escape, once they are old enough to be closed, makes Ann's client ask the
// server to close none of them: the shown overlay alone may be closed.
TEST_F(AmplificationTest, OnlyTheOverlayThatTheRootShowsAsksToBeClosed) {
    constexpr int kHeld = 200;
    as(ann, [&] {
        JexBase* layer = rootOf(*ann)->gameController->waveLayer;
        for (int i = 0; i < kHeld; ++i) {
            auto* overlay = new OverlayStack;
            ann->registerObject(overlay, 0);
            layer->addLast(overlay);
        }
    });
    frames(int(ContextOverlay::MIN_AGE / FRAME) + 2);
    input()._keys[DIK_ESCAPE] = 1;
    frame();
    input()._keys[DIK_ESCAPE] = 0;
    EXPECT_EQ(0, closeRequestsSent(*ann));
}

}  // namespace
