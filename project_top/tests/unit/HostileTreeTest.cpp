#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "campaign/StoryOverlays.h"
#include "core/GameInfo.h"
#include "core/HeldCost.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "cutscenes/ContextCutscene.h"
#include "cutscenes/OverlayStack.h"
#include "net/NetPlayback.h"
#include "net/NetPlaybackRecorder.h"
#include "net/Node.h"
#include "net/PeerBounds.h"
#include "players/InvincibilityRing.h"
#include "support/HostileGame.h"
#include "support/HostileMessages.h"
#include "support/TreeDepth.h"
#include "weapons/SuperMissile.h"

namespace {

using namespace hostile;

// The client's log line when a message would place an object past the depth
// bound, and when it would make the program hold more engine objects than
// the bound.
const std::string kTooDeep = "WARNING: refused placing an object more than " +
                             std::to_string(PeerBounds::MOST_TREE_DEPTH) + " levels deep.";
const std::string kTooMuch = "WARNING: refused a message that makes the game hold more than " +
                             std::to_string(PeerBounds::MOST_HELD_OBJECTS) + " engine objects or " +
                             std::to_string(PeerBounds::MOST_HELD_BYTES >> 20) + " MiB of them.";

// UIDs far above any that the game gives, for what a message makes.
constexpr uint32_t kFirstNew = 1u << 20;

void spawnNamed(Packet& m, RuntimeClass* objectClass, uint32_t uid) {
    putCode(m, NetRole::SPAWNNAMED);
    m.doClassID(objectClass);
    m.doUInt(uid);
}

// A plain object's state: its child list, which names at most one child.
void copyWithChild(Packet& m, uint32_t uid, uint32_t child) {
    putCode(m, NetRole::COPYOBJ);
    m.doUInt(uid);
    bool hasChildren = child != 0;
    m.doBool(hasChildren);
    if (child) m.doUInt(child);
    uint32_t end = 0;
    m.doUInt(end);
}

void addChild(Packet& m, uint32_t parent, uint32_t child) {
    putCall(m, kAddChild);
    m.doUInt(parent);
    m.doUInt(child);
}

void deleteObject(Packet& m, uint32_t uid) {
    putCall(m, kDeleteObject);
    uint32_t root = 1;
    m.doUInt(root);
    m.doUInt(uid);
}

// Plain objects, each the child of the one before, none hung anywhere.
void writeLooseChain(Packet& m, uint32_t first, int length) {
    for (int i = 0; i < length; ++i) spawnNamed(m, &JexBase::classInfo, first + uint32_t(i));
    for (int i = 0; i < length; ++i) {
        const uint32_t uid = first + uint32_t(i);
        copyWithChild(m, uid, i + 1 < length ? uid + 1 : 0);
    }
}

// A chain of plain objects as a hostile server writes one into a message:
// each spawned by name, then each given a state that names the next as its
// child, in UID order (as a recording holds them); then the head hung under
// the parent.
void writeChain(Packet& m, uint32_t first, int length, uint32_t parent) {
    writeLooseChain(m, first, length);
    addChild(m, parent, first);
}

size_t countOf(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

class HostileTreeTest : public HostileGameFixture {
protected:
    // A LAN game that the client has joined.
    void joinGame() {
        startGame();
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        ASSERT_TRUE(joined());
    }

    bool joined() const {
        return server->getNodeCount() == 1 && !client->bFirstPacketPending && rootOf(*client) &&
               rootOf(*client)->hasGame();
    }

    bool receive(Packet& message) {
        message.rewindToRead();
        THEROLE = client.get();
        const bool accepted = client->processPacket(message);
        THEROLE = nullptr;
        return accepted;
    }

    // The client refused its server's message and left that game as it
    // would a lost server.
    void expectLeft(const NetRole& role) const {
        EXPECT_EQ(NetRole::QUIT_DISCONNECTED, role.quitReason);
        EXPECT_EQ(0, role.getNodeCount());
    }

    // Frames of the game with the client's drawing.
    void playDrawn(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
            THEROLE = client.get();
            client->draw();
            THEROLE = nullptr;
        }
    }

    static constexpr uint32_t kRoot = 1;
};

// A hostile server hangs chains of plain objects one below the other, each
// message another segment (as a deep chain of thousands is sent in messages
// of 7,000 objects): each segment that stays within the depth bound is
// taken, down to the bound itself, and the client ticks and draws with the
// chain (a chain past the bound overflowed the stack there); the one that
// would pass it is refused with its log line, and the client leaves the
// game. A second chain that would pass the bound by one level, hung under
// the same tail, is refused in the same way by a fresh client.
TEST_F(HostileTreeTest, AChainThatWouldPassTheDepthBoundIsRefused) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    // The root lies one level below the top (its role); the first segment's
    // tail lands at 21.
    const int first = 20;
    const int fits = PeerBounds::MOST_TREE_DEPTH - 1 - first;
    Packet segment(Packet::NETWORK, 4096);
    writeChain(segment, kFirstNew, first, kRoot);
    EXPECT_TRUE(receive(segment));
    const uint32_t tail = kFirstNew + first - 1;

    Packet toTheBound(Packet::NETWORK, 4096);
    writeChain(toTheBound, kFirstNew + 2000, fits, tail);
    EXPECT_TRUE(receive(toTheBound));
    EXPECT_EQ(PeerBounds::MOST_TREE_DEPTH, deepestOf(*client));
    playDrawn(5);
    EXPECT_TRUE(rootOf(*client)->hasGame());
    EXPECT_EQ(NetRole::QUIT_NONE, client->quitReason);

    Packet tooDeep(Packet::NETWORK, 4096);
    writeChain(tooDeep, kFirstNew + 1000, fits + 1, tail);
    EXPECT_FALSE(receive(tooDeep));
    EXPECT_EQ(nullptr, client->findObject(int(kFirstNew + 1000))->_parent);
    EXPECT_EQ(PeerBounds::MOST_TREE_DEPTH, deepestOf(*client));
    expectLeft(*client);
    client.reset();
    EXPECT_EQ(1u, countOf(logText(), kTooDeep)) << logText();
}

// The head of a chain at the bound, hung under the root and deleted by a
// message of four bytes, takes every level with it at once, each release of
// a level checked while the levels above it are being destroyed; a chain
// longer than the bound, made in one message, adopts down to the bound and
// is refused there.
TEST_F(HostileTreeTest, AChainAtTheBoundGoesWithOneDelete) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    const size_t before = client->objectMap.size();
    const int length = PeerBounds::MOST_TREE_DEPTH - 1;
    Packet chain(Packet::NETWORK, 4096);
    writeChain(chain, kFirstNew + 100000, length, kRoot);
    ASSERT_TRUE(receive(chain));
    EXPECT_EQ(PeerBounds::MOST_TREE_DEPTH, deepestOf(*client));
    const size_t held = client->objectMap.size();

    Packet remove(Packet::NETWORK, 64);
    putCall(remove, kDeleteObject);
    uint32_t root = kRoot;
    remove.doUInt(root);
    uint32_t head = kFirstNew + 100000;
    remove.doUInt(head);
    EXPECT_TRUE(receive(remove));
    EXPECT_EQ(held - size_t(length), client->objectMap.size());
    for (int i = 0; i < length; ++i)
        EXPECT_EQ(nullptr, client->tryFindObject(int(head) + i)) << "level " << i;
    EXPECT_EQ(before, client->objectMap.size());
    playDrawn(5);
    EXPECT_TRUE(rootOf(*client)->hasGame());

    Packet tooLong(Packet::NETWORK, 16384);
    writeChain(tooLong, kFirstNew, 10 * length, kRoot);
    EXPECT_FALSE(receive(tooLong));
    EXPECT_EQ(PeerBounds::MOST_TREE_DEPTH, deepestOf(*client));
    expectLeft(*client);
    client.reset();
    const std::string log = logText();
    EXPECT_EQ(1u, countOf(log, kTooDeep)) << log;
    EXPECT_EQ(0u, countOf(log, "being destroyed")) << log;
}

// A recording's first record holds the client's whole state and a chain far
// deeper than the bound, in UID order, as a recording of such a game would:
// each adoption walked up the whole chain. Played back, the chain is refused
// where it would pass the bound, and the playback plays to its end.
TEST_F(HostileTreeTest, ARecordingThatHoldsADeepChainIsRefusedWhereItPassesTheBound) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    Packet state(Packet::NETWORK, NetPlayback::MAX_RECORD_BYTES);
    THEROLE = client.get();
    ASSERT_TRUE(client->writeFullState(&state));
    THEROLE = nullptr;
    const int length = 20 * PeerBounds::MOST_TREE_DEPTH;
    writeChain(state, kFirstNew, length, kRoot);
    const std::filesystem::path file = userDataFolder() / "deep.net";
    {
        NetPlaybackRecorder recorder(file.c_str());
        recorder.writeHeader(static_cast<int32_t>(client->hostUID));
        state.time = 10.0;
        recorder.writePacket(state);
    }
    client.reset();

    MyClient viewer(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    viewer.startPlayback(file.c_str());
    for (int i = 0; i < 100 && viewer.quitReason == NetRole::QUIT_NONE; ++i) {
        advanceClock();
        tickRole(viewer);
    }
    THEROLE = nullptr;
    EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, viewer.quitReason);
    ASSERT_NE(nullptr, rootOf(viewer));
    EXPECT_TRUE(rootOf(viewer)->hasGame());
    EXPECT_LE(deepestOf(viewer), PeerBounds::MOST_TREE_DEPTH);
    EXPECT_EQ(1u, countOf(logText(), kTooDeep)) << logText();
}

// A join of the server's state and a flood of objects spawned by class, as
// many as the join's message holds: pause menus, each with its widgets (32
// engine objects, 18 KiB), that pass the bound on objects; players' records
// (3,712 bytes each) that pass the bound on bytes first; plain objects; super
// missiles, one allocation each but 23 engine objects with their members;
// invincibility rings, two allocations but four engine objects each, the
// costliest class for a frame at the bound (ClassFrameBench). The
// joining client takes them until it holds more than a bound allows, refuses
// the join there with its log line and leaves the game; the first client,
// and what the rest of the program holds, play on.
TEST_F(HostileTreeTest, AJoinFloodedWithHeavyObjectsIsRefusedAndTheClientLeaves) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    const struct {
        RuntimeClass* objectClass;
        int count;
    } floods[] = {{&OverlayPauseMenu::classInfo, PeerBounds::MOST_HELD_OBJECTS / 16},
                  {&PlayerInfo::classInfo, 5000},
                  {&JexBase::classInfo, PeerBounds::MOST_HELD_OBJECTS + 100},
                  {&SuperMissile::classInfo, PeerBounds::MOST_HELD_OBJECTS / 16},
                  {&InvincibilityRing::classInfo, PeerBounds::MOST_HELD_OBJECTS / 4 + 100}};
    for (const auto& flood : floods) {
        const std::string name = flood.objectClass->name.str();
        Packet join(Packet::NETWORK, Node::MAX_MESSAGE_BYTES);
        THEROLE = server.get();
        ASSERT_TRUE(server->writeFullState(&join));
        THEROLE = nullptr;
        for (int i = 0; i < flood.count; ++i) {
            putCode(join, NetRole::SPAWNOBJ);
            RuntimeClass* spawned = flood.objectClass;
            join.doClassID(spawned);
        }
        ASSERT_FALSE(join.failed()) << "the join holds the flood of " << name;

        auto joining = std::make_unique<MyClient>(GAME_NAME, 3.6, "Joiner", NetHost::GAME_LAN);
        join.rewindToRead();
        THEROLE = joining.get();
        EXPECT_FALSE(joining->processPacket(join)) << name;
        THEROLE = nullptr;
        const HeldCost& held = *joining->heldCost();
        EXPECT_LE(held.objects, PeerBounds::MOST_HELD_OBJECTS + 32) << name;
        EXPECT_LE(held.bytes, PeerBounds::MOST_HELD_BYTES + 20 * 1024) << name;
        EXPECT_LT(int(joining->objectMap.size()), flood.count) << name;
        expectLeft(*joining);
        tickRole(*joining);
        joining.reset();
        EXPECT_EQ(NetRole::QUIT_NONE, client->quitReason);
        playDrawn(3);
        EXPECT_TRUE(rootOf(*client)->hasGame());
    }
    EXPECT_EQ(std::size(floods), countOf(logText(), kTooMuch)) << logText();
}

// A session holds at most four players: a server that hangs a fifth record
// in the player list, each of which the client would tick and draw every
// frame, is refused there, and the client leaves the game.
TEST_F(HostileTreeTest, AFifthPlayersRecordIsRefused) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    JexBase* list = rootOf(*client)->playerInfoList;
    const int before = list->countChildren();
    Packet records(Packet::NETWORK, 1024);
    for (uint32_t i = 0; i < uint32_t(PlayerInfo::MAX_PLAYERS); ++i) {
        spawnNamed(records, &PlayerInfo::classInfo, kFirstNew + i);
        addChild(records, uint32_t(list->objectUID), kFirstNew + i);
    }
    EXPECT_FALSE(receive(records));
    EXPECT_EQ(PlayerInfo::MAX_PLAYERS, list->countChildren());
    EXPECT_LT(before, PlayerInfo::MAX_PLAYERS);
    expectLeft(*client);
    client.reset();
    EXPECT_EQ(1u, countOf(logText(),
                          "WARNING: refused adopting an object that does not belong "
                          "there."))
        << logText();
}

// Overlays that a server hangs in the tree rather than having the root show
// them: a pause menu beside the game, one inside the game (whose picture,
// drawn behind it, holds the menu again: the drawing had no end and
// overflowed the stack) and a story overlay with its scenes built inside the
// game. Each shows only itself, and a story plays none of its scenes: the
// frame draws little more than without it, and the client plays on.
TEST_F(HostileTreeTest, AnOverlayInTheTreeShowsNothingBehindIt) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    // The opening story over, the root shows the game.
    for (int i = 0; i < 200 && rootOf(*client)->contextOverlay.get(); ++i) frame();
    ASSERT_EQ(nullptr, rootOf(*client)->contextOverlay.get());
    const auto renderablesOfAFrame = [&] {
        frame();
        std::fill(std::begin(engine()._frameStats), std::end(engine()._frameStats), 0);
        THEROLE = client.get();
        client->draw();
        THEROLE = nullptr;
        return engine()._frameStats[STAT_RENDERABLES];
    };
    const int game = renderablesOfAFrame();
    const uint32_t waveLayer = uint32_t(rootOf(*client)->gameController->waveLayer->objectUID);
    // A pause menu draws its panel, less than the game; a story draws only
    // its scenes.
    const int menu = game - 1;
    const struct {
        const char* name;
        RuntimeClass* overlayClass;
        uint32_t place;
        int mostDrawn;
    } overlays[] = {{"a pause menu beside the game", &OverlayPauseMenu::classInfo, kRoot, menu},
                    {"a pause menu inside the game", &OverlayPauseMenu::classInfo, waveLayer, menu},
                    {"a story inside the game", &OverlayStack::classInfo, waveLayer, 0}};
    uint32_t uid = kFirstNew;
    for (const auto& overlay : overlays) {
        Packet message(Packet::NETWORK, 256);
        spawnNamed(message, overlay.overlayClass, uid);
        if (overlay.overlayClass == &OverlayStack::classInfo) {
            putCall(message, kSetStoryType);
            message.doUInt(uid);
            int32_t type = StoryOverlays::OPENING_TYPE;
            message.doInt(type);
        }
        putCall(message, kPostReplicate);
        message.doUInt(uid);
        addChild(message, overlay.place, uid);
        ASSERT_TRUE(receive(message)) << overlay.name;
        const int shown = renderablesOfAFrame();
        EXPECT_LE(shown - game, overlay.mostDrawn) << overlay.name;
        if (auto* story = dynamic_cast<OverlayStack*>(client->findObject(int(uid)))) {
            EXPECT_NE(nullptr, story->currentScene()) << overlay.name;
            EXPECT_EQ(nullptr, story->_activeScene.get()) << overlay.name;
        }
        Packet removal(Packet::NETWORK, 64);
        deleteObject(removal, uid);
        ASSERT_TRUE(receive(removal)) << overlay.name;
        ++uid;
    }
    playDrawn(3);
    EXPECT_EQ(NetRole::QUIT_NONE, client->quitReason);
    EXPECT_TRUE(rootOf(*client)->hasGame());
}

// The rest of the program (the host's own menus, say) holds more engine
// objects than a peer's messages may make a role hold, and so does the
// server's own game: the server goes on taking its honest client's
// messages, which make nothing of that, and the client its server's.
TEST_F(HostileTreeTest, RolesPlayOnWhateverTheRestOfTheProgramHolds) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    std::vector<std::unique_ptr<JexBase>> elsewhere(size_t(5 * PeerBounds::MOST_HELD_OBJECTS));
    const size_t servers = size_t(PeerBounds::MOST_HELD_OBJECTS + 100);
    THEROLE = server.get();
    for (size_t i = 0; i < servers; ++i) elsewhere[i] = std::make_unique<JexBase>();
    THEROLE = nullptr;
    for (size_t i = servers; i < elsewhere.size(); ++i) elsewhere[i] = std::make_unique<JexBase>();
    EXPECT_GT(server->heldCost()->objects, PeerBounds::MOST_HELD_OBJECTS);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(1, server->getNodeCount());
    EXPECT_EQ(NetRole::QUIT_NONE, client->quitReason);
    EXPECT_TRUE(rootOf(*client)->hasGame());
    client.reset();
    EXPECT_EQ(0u, countOf(logText(), "WARNING: refused")) << logText();
}

// A free-standing object with a chain at the depth bound below it: once a
// message deleted the chain, the object is a bare leaf again, and the root
// takes it where it stands two levels down.
TEST_F(HostileTreeTest, AnObjectWhoseDeepChainWentIsHungAsTheLeafItIs) {
    ASSERT_NO_FATAL_FAILURE(joinGame());
    Packet chain(Packet::NETWORK, 4096);
    writeLooseChain(chain, kFirstNew, PeerBounds::MOST_TREE_DEPTH);
    ASSERT_TRUE(receive(chain));
    Packet removal(Packet::NETWORK, 64);
    deleteObject(removal, kFirstNew + 1);
    ASSERT_TRUE(receive(removal));
    EXPECT_EQ(0, client->findObject(int(kFirstNew))->levelsBelow());

    Packet hang(Packet::NETWORK, 64);
    addChild(hang, kRoot, kFirstNew);
    EXPECT_TRUE(receive(hang));
    EXPECT_EQ(NetRole::QUIT_NONE, client->quitReason);
    EXPECT_EQ(client->root, client->findObject(int(kFirstNew))->_parent);
    client.reset();
    EXPECT_EQ(0u, countOf(logText(), kTooDeep)) << logText();
}

}  // namespace
