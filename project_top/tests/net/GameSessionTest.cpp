#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "campaign/ContextChatInput.h"
#include "campaign/GameController.h"
#include "campaign/OverlayPauseMenu.h"
#include "core/RPC.h"
#include "input/KeyIndex.h"
#include "net/JexNetwork.h"
#include "session/ContextNetManager.h"
#include "support/GameSession.h"
#include "support/HasLine.h"
#include "support/LanguageNumbers.h"
#include "widgets/MenuTextField.h"
#include "widgets/MessageLog.h"

namespace {

// Counts how often it is drawn.
class DrawSpy : public JexBase {
public:
    void draw() override { ++draws; }
    int draws = 0;
};

class GameSessionTest : public GameSession {
protected:
    // A LAN game that Ann and Bob have joined.
    void startLanGame() {
        startServer(NetHost::GAME_LAN);
        ann = addClient("Ann", NetHost::GAME_LAN);
        bob = addClient("Bob", NetHost::GAME_LAN);
        ASSERT_TRUE(joinAll());
        serverRoot = rootOf(*server);
        holdCampaign();
    }

    PlayerInfo* recordOf(const MyClient* client) const {
        return serverRoot->findPlayerInfoByHostUID(client->hostUID);
    }

    // The client's record sends the key with its next input, as if the
    // player had pressed it.
    void pressOn(MyClient* client, int key) {
        as(client, [&] { rootOf(*client)->findLocalPlayerInfo()->_pendingKey = key; });
    }

    // Escape goes down for one frame on this computer, for every role.
    void tapKey(int key) {
        input()._keys[key] = 1;
        input()._prevKeys[key] = 0;
        frame();
        input()._keys[key] = 0;
        input()._prevKeys[key] = 1;
        frame();
        input()._prevKeys[key] = 0;
    }

    // The overlay each role shows, by UID; 0 for none.
    std::vector<int> overlayUIDs() const {
        std::vector<int> uids;
        for (const NetRole* role : roles()) {
            const ContextOverlay* overlay = rootOf(*role)->contextOverlay.get();
            uids.push_back(overlay ? overlay->objectUID : 0);
        }
        return uids;
    }

    std::vector<const NetRole*> roles() const {
        std::vector<const NetRole*> all{server.get()};
        for (const auto& client : clients) all.push_back(client.get());
        return all;
    }

    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
    MyRootObject* serverRoot = nullptr;
};

TEST_F(GameSessionTest, PlayersJoinWithNumbersAndMessagesAndLeave) {
    startLanGame();
    EXPECT_EQ(0, recordOf(ann)->_playerID);
    EXPECT_EQ(1, recordOf(bob)->_playerID);
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), "Player 'Ann' joined."));
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), "Player 'Bob' joined."));
    EXPECT_TRUE(hasLine(*bob->messageLog.get(), "Player 'Bob' joined."));
    EXPECT_TRUE(hasLine(*bob->messageLog.get(),
                        "Connected to " + GameSession::addressOf(*server).toString().str()));
    for (MyClient* client : {ann, bob}) {
        as(client, [&] {
            EXPECT_EQ(client->hostUID, rootOf(*client)->findLocalPlayerInfo()->_ownerHostUID);
        });
    }
    expectEveryPeerAgrees();

    // Bob leaves: he says so, and his role stops.
    as(bob, [&] { bob->dropAllNodes(); });
    std::unique_ptr<MyClient> gone = std::move(clients.back());
    clients.pop_back();
    frames(5);
    EXPECT_EQ(1, serverRoot->countPlayers());
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), "Player 'Bob' has left the game."));
    EXPECT_FALSE(hasLine(*ann->messageLog.get(), "Inviting more players..."));
    expectEveryPeerAgrees();
}

// In a Japanese or Korean game the lines of the log read as the language
// writes them: the client's own "Connected to" line and the server's join
// lines, glyph references and all. A peer's name still arrives without the
// glyph reference it tried to slip in.
class CodePageSessionTest : public GameSessionTest, public testing::WithParamInterface<int> {};

TEST_P(CodePageSessionTest, LogLinesKeepTheirGlyphs) {
    language->currentLanguage = GetParam();
    startServer(NetHost::GAME_LAN);
    ann = addClient("Ann", NetHost::GAME_LAN);
    MyClient* eve = addClient(
        "Ev\x1f\x81\x82"
        "e",
        NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    const std::string connected = formatString(language->getText(TEXT_CONNECTEDTO),
                                               GameSession::addressOf(*server).toString().c_str())
                                      .str();
    ASSERT_NE(connected.find('\x1f'), std::string::npos);
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), connected));
    for (const char* name : {"Ann", "Eve"}) {
        EXPECT_TRUE(hasLine(*ann->messageLog.get(),
                            formatString(language->getText(TEXT_PLAYERJOINED), name).str()))
            << name;
    }
    EXPECT_TRUE(hasLine(*eve->messageLog.get(), connected));
}

INSTANTIATE_TEST_SUITE_P(JapaneseAndKorean, CodePageSessionTest, testing::Values(JAPANESE, KOREAN));

// The matchmaking server hears early of every join, and of leaves from an
// internet game, which then also invites more players.
TEST_F(GameSessionTest, JoinsAndInternetLeavesAskForAnEarlyHeartbeat) {
    for (int gameType : {NetHost::GAME_LAN, NetHost::GAME_INTERNET}) {
        ContextNetManager screen(NO_GAME, false, false);
        screen._nextHeartbeatTime = 1e9;
        startServer(gameType);
        ann = addClient("Ann", gameType);
        bob = addClient("Bob", gameType);
        ASSERT_TRUE(joinAll());
        EXPECT_LT(screen._nextHeartbeatTime, JexNetwork::now() + 1.0 + 1e-6);
        screen._nextHeartbeatTime = 1e9;
        as(bob, [&] { bob->dropAllNodes(); });
        std::unique_ptr<MyClient> gone = std::move(clients.back());
        clients.pop_back();
        frames(3);
        const bool bInternet = gameType == NetHost::GAME_INTERNET;
        EXPECT_EQ(bInternet, screen._nextHeartbeatTime < 1e9) << gameType;
        EXPECT_EQ(bInternet, hasLine(*ann->messageLog.get(), "Inviting more players..."))
            << gameType;
        clients.clear();
        server.reset();
    }
}

TEST_F(GameSessionTest, ARefusalShowsInTheClientsLogAndOnTheSessionScreen) {
    ContextNetManager screen(NO_GAME, false, false);
    startServer(NetHost::GAME_LAN, 1);
    addClient("Ann", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    MyClient* late = addClient("Bob", NetHost::GAME_LAN);
    frames(5);
    EXPECT_TRUE(hasLine(*late->messageLog.get(), "Server is full."));
    EXPECT_TRUE(hasLine(*screen._messageLog, "CLIENT failure: Server is full."));
}

TEST_F(GameSessionTest, EscapeOpensThePauseMenuEverywhereAndACloseRequestEndsIt) {
    startLanGame();
    GameController* controller = serverRoot->gameController;
    pressOn(ann, MyRootObject::KEY_ESCAPE);
    frames(3);
    const std::vector<int> shown = overlayUIDs();
    ASSERT_NE(0, shown[0]);
    EXPECT_EQ(std::vector<int>(shown.size(), shown[0]), shown);
    EXPECT_NE(nullptr, dynamic_cast<OverlayPauseMenu*>(serverRoot->contextOverlay.get()));

    // The game stands still everywhere; a second pause request opens nothing.
    const double paused = controller->_time;
    pressOn(bob, MyRootObject::KEY_PAUSE);
    frames(5);
    EXPECT_EQ(paused, controller->_time);
    EXPECT_EQ(shown, overlayUIDs());

    // A request for an overlay that is not shown is ignored.
    as(bob, [&] { rootOf(*bob)->requestCloseOverlay(shown[0] + 1000); });
    frames(3);
    EXPECT_EQ(shown, overlayUIDs());

    // Escape within the first 0.75 s is dropped; later it closes the menu.
    tapKey(DIK_ESCAPE);
    frames(20);
    EXPECT_EQ(shown, overlayUIDs());
    tapKey(DIK_ESCAPE);
    frames(3);
    EXPECT_EQ(std::vector<int>(shown.size(), 0), overlayUIDs());
    EXPECT_GT(controller->_time, paused);
    // The keys that asked for the pause are gone with the menu.
    EXPECT_EQ(0, recordOf(ann)->lastPressedKey);
    EXPECT_EQ(0, recordOf(bob)->lastPressedKey);
    frames(3);
    EXPECT_EQ(std::vector<int>(shown.size(), 0), overlayUIDs());
    expectEveryPeerAgrees();
}

TEST_F(GameSessionTest, AChatLineReachesEveryClientFromItsOwnerOnly) {
    startLanGame();
    global->_settings.chatKey = DIK_T;
    // The entry opens when the key is let go, not when it goes down.
    input()._keys[DIK_T] = 1;
    frame();
    EXPECT_EQ(nullptr, rootOf(*ann)->chatInput);
    input()._keys[DIK_T] = 0;
    input()._prevKeys[DIK_T] = 1;
    frame();
    input()._prevKeys[DIK_T] = 0;
    ASSERT_NE(nullptr, rootOf(*ann)->chatInput);
    ASSERT_NE(nullptr, rootOf(*bob)->chatInput);
    rootOf(*ann)->chatInput->_field.get()->_text = "hello";
    tapKey(DIK_RETURN);
    frames(3);
    EXPECT_EQ(nullptr, rootOf(*ann)->chatInput);
    EXPECT_EQ(nullptr, rootOf(*bob)->chatInput);
    EXPECT_TRUE(hasLine(*ann->messageLog.get(), "Ann: hello"));
    EXPECT_TRUE(hasLine(*bob->messageLog.get(), "Ann: hello"));

    // Bob speaking through Ann's record is ignored, and leaves no line in
    // the host's log for each time he tries.
    as(bob, [&] {
        for (int i = 0; i < 100; ++i)
            mirror<PlayerInfo>(*bob, recordOf(ann))->sendChatMessage("forged");
    });
    frames(3);
    EXPECT_FALSE(hasLine(*ann->messageLog.get(), "Ann: forged"));
    EXPECT_EQ(2, server->getNodeCount());
    std::istringstream log(logText());
    int linesOfAnn = 0;
    for (std::string line; std::getline(log, line);)
        linesOfAnn += line.find("Ann") != std::string::npos;
    EXPECT_LT(linesOfAnn, 50);
}

TEST_F(GameSessionTest, NoChatEntryInASoloGame) {
    startServer(NetHost::GAME_SOLO, 1);
    MyClient* solo = addClient("Ann", NetHost::GAME_SOLO);
    ASSERT_TRUE(joinAll());
    global->_settings.chatKey = DIK_T;
    tapKey(DIK_T);
    EXPECT_EQ(nullptr, rootOf(*solo)->chatInput);
}

// Which role draws what: the server's copy only with the debug lock open
// and F3 up; a client's copy unless F2 is held with the lock open; with an
// overlay shown, and the message log, only on the first local player's role.
TEST_F(GameSessionTest, RolesDrawByDebugLockKeysAndLocalPlayer) {
    startServer(NetHost::GAME_TWO_PLAYERS);
    ann = addClient("Ann", NetHost::GAME_TWO_PLAYERS);
    bob = addClient("Bob", NetHost::GAME_TWO_PLAYERS);
    bob->localPlayerIndex = 1;
    ASSERT_TRUE(joinAll());
    holdCampaign();
    auto spyIn = [](JexBase& parent) {
        auto* spy = new DrawSpy;
        parent.addLast(spy);
        return spy;
    };
    DrawSpy* serverGame = spyIn(*rootOf(*server));
    DrawSpy* annGame = spyIn(*rootOf(*ann));
    DrawSpy* bobGame = spyIn(*rootOf(*bob));
    DrawSpy* annLog = spyIn(*ann->messageContext);
    DrawSpy* bobLog = spyIn(*bob->messageContext);
    auto drawAll = [&] {
        for (DrawSpy* spy : {serverGame, annGame, bobGame, annLog, bobLog}) spy->draws = 0;
        server->draw();
        for (auto& client : clients) client->draw();
        return std::vector<int>{serverGame->draws, annGame->draws, bobGame->draws, annLog->draws,
                                bobLog->draws};
    };
    struct Case {
        bool bDebugLocked;
        int heldKey;
        std::vector<int> draws;
    };
    for (const Case& c :
         {Case{true, 0, {0, 1, 1, 1, 0}}, Case{true, DIK_F2, {0, 1, 1, 1, 0}},
          Case{true, DIK_F3, {0, 1, 1, 1, 0}}, Case{false, 0, {1, 1, 1, 1, 0}},
          Case{false, DIK_F2, {1, 0, 0, 0, 0}}, Case{false, DIK_F3, {0, 1, 1, 1, 0}}}) {
        engine().bDebugLocked = c.bDebugLocked;
        if (c.heldKey) input()._keys[c.heldKey] = 1;
        EXPECT_EQ(c.draws, drawAll()) << c.bDebugLocked << " " << c.heldKey;
        if (c.heldKey) input()._keys[c.heldKey] = 0;
    }

    // With the pause menu shown the game is not drawn; the first player's
    // role draws the menu, the second player's role nothing of its root.
    engine().bDebugLocked = true;
    serverRoot = rootOf(*server);
    pressOn(ann, MyRootObject::KEY_ESCAPE);
    frames(3);
    DrawSpy* annMenu = spyIn(*rootOf(*ann)->contextOverlay.get());
    DrawSpy* bobMenu = spyIn(*rootOf(*bob)->contextOverlay.get());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), drawAll());
    EXPECT_EQ(1, annMenu->draws);
    EXPECT_EQ(0, bobMenu->draws);
}

// ---- a server that sends what the game never sends ------------------------------

// The host sends both players the spawn of a class that no server sends:
// each client refuses it, says so in one line and leaves the game as it
// would a lost server, telling the host, which plays on without them.
TEST_F(GameSessionTest, AServerMessageThatItsClientsRefuseEndsTheirGame) {
    startLanGame();
    as(server.get(), [&] {
        uint8_t spawn = NetRole::SPAWNOBJ;
        server->commandPacket.doBits(spawn, 2);
        RuntimeClass* neverSent = &BasicLink::classInfo;
        server->commandPacket.doClassID(neverSent);
    });
    frames(5);
    for (MyClient* client : {ann, bob}) {
        EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client->quitReason);
        EXPECT_EQ("Disconnected from server.", client->getQuitReasonText().str());
        EXPECT_EQ(0, client->getNodeCount());
    }
    EXPECT_EQ(0, server->getNodeCount());
    const std::string log = logText();
    const std::string line =
        "WARNING: refused a spawn of class 'BasicLink', which no server sends.";
    size_t lines = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
    EXPECT_EQ(2u, lines) << log;
}

// ---- forged messages from a client ---------------------------------------------

// Writes a call of the registered class into the client's outgoing
// commands as a cheating client would, past the checks of the call's sender:
// the target and the arguments are read from the given bytes.
void writeForgedCall(MyClient& client, uint32_t hash, JexBase* target,
                     void (*writeArgs)(Packet& args)) {
    std::unique_ptr<RPC> call(
        static_cast<RPC*>(RuntimeClassManager::getInstance()->findByHash(hash)->create()));
    Packet args(Packet::NETWORK, 256);
    args.doObject(target);
    writeArgs(args);
    args.rewindToRead();
    call->serialize(args);
    ASSERT_FALSE(args.failed());
    client.writeRPC(call.get(), nullptr);
}

struct ForgeryCase {
    const char* name;
    void (*forge)(MyClient& client, MyRootObject& root);
};

class ForgedMessageTest : public GameSessionTest,
                          public testing::WithParamInterface<ForgeryCase> {};

// With the pause menu open, Bob tries to close it for everybody, to rename
// a player or to overwrite the root's state: the server refuses, changes
// nothing and drops him.
TEST_P(ForgedMessageTest, IsRefusedAndDropsTheClient) {
    startLanGame();
    pressOn(ann, MyRootObject::KEY_ESCAPE);
    frames(3);
    const ContextOverlay* menu = serverRoot->contextOverlay.get();
    ASSERT_NE(nullptr, menu);
    as(bob, [&] { GetParam().forge(*bob, *rootOf(*bob)); });
    frames(5);
    EXPECT_EQ(1, server->getNodeCount());
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, bob->quitReason);
    EXPECT_EQ(menu, serverRoot->contextOverlay.get());
    EXPECT_EQ("Ann", recordOf(ann)->_playerName.str());
    EXPECT_NE(std::string::npos, logText().find("WARNING: refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, ForgedMessageTest,
    testing::Values(ForgeryCase{"stateCopy",
                                [](MyClient& client, MyRootObject& root) {
                                    client.writeCopyObj(&root, nullptr);
                                }},
                    ForgeryCase{"closeOverlay",
                                [](MyClient& client, MyRootObject& root) {
                                    writeForgedCall(client, 0x71539314u, &root, [](Packet&) {});
                                }},
                    ForgeryCase{"renamePlayer",
                                [](MyClient& client, MyRootObject& root) {
                                    JexBase* record = root.playerInfoList->_firstChild
                                                          ? static_cast<JexBase*>(
                                                                root.playerInfoList->_firstChild)
                                                          : nullptr;
                                    writeForgedCall(client, 0xf61b8701u, record, [](Packet& args) {
                                        uint32_t owner = 1;
                                        int number = 0;
                                        UString name("Mallory");
                                        args.doWord(owner);
                                        args.doInt(number);
                                        args.doUString(name);
                                    });
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
