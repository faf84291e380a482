#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/Logger.h"
#include "core/RPC.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "net/Client.h"
#include "net/NetAddress.h"
#include "net/NetPlayback.h"
#include "net/NetPlaybackRecorder.h"
#include "net/Node.h"
#include "net/Server.h"
#include "support/InstalledService.h"
#include "support/NetWorld.h"
#include "support/ReadFile.h"

namespace {

// A root that carries the role's next object UID in its state, as the game's
// root does, and that gives every peer a new common seed whenever a player
// joins, so that a late joiner draws the same numbers as everyone else.
class SessionRoot : public RootObject {
    JEX_DECLARE_CLASS()

public:
    void serializeState(Packet& packet) override {
        RootObject::serializeState(packet);
        uint32_t next = static_cast<uint32_t>(THEROLE->nextObjectUID);
        packet.doUInt(next);
        THEROLE->nextObjectUID = static_cast<int32_t>(next);
    }
    void server_playerConnected(Node* node) override { netSetSeed(node->nodeUID ^ 0x5eed); }
};

// A replicated object with a value, the host UID of the client that owns it
// and a count of the cosmetic flashes that only clients show.
class Ship : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void serializeState(Packet& packet) override {
        JexBase::serializeState(packet);
        packet.doInt(value);
        packet.doUInt(owner);
    }

    int value = 0;
    uint32_t owner = 0;
    int flashes = 0;
};

class ShipCall : public RPC {
public:
    explicit ShipCall(unsigned flags, Ship* target = nullptr, int amount = 0)
        : RPC(flags), target(target), amount(amount) {}
    void serialize(Packet& packet) override {
        serializeTarget(packet, target);
        packet.doInt(amount);
    }
    void call() {
        executeRemotely();
        executeLocally();
    }

    Ship* target;
    int amount;
};

// Runs on every peer and draws from the shared generator.
class JitterCall : public ShipCall {
    JEX_DECLARE_CLASS()

public:
    explicit JitterCall(Ship* target = nullptr, int amount = 0)
        : ShipCall(ON_SERVER | ON_CLIENTS, target, amount) {}
    void execute() override {
        target->value += amount + static_cast<int>(THEROLE->netRandom.getI(1000));
    }
};

// Runs on every peer: gives the ship to the client with the host UID.
class ClaimCall : public ShipCall {
    JEX_DECLARE_CLASS()

public:
    explicit ClaimCall(Ship* target = nullptr, uint32_t owner = 0)
        : ShipCall(ON_SERVER | ON_CLIENTS, target, static_cast<int>(owner)) {}
    void execute() override { target->owner = static_cast<uint32_t>(amount); }
};

// Runs on the clients only: nothing that the server keeps changes.
class FlashCall : public ShipCall {
    JEX_DECLARE_CLASS()

public:
    explicit FlashCall(Ship* target = nullptr) : ShipCall(ON_CLIENTS, target) {}
    void execute() override { ++target->flashes; }
};

// A client's request: the server honours it only for the ship that the
// sending client owns, and then makes the every-peer call itself.
class SteerCall : public ShipCall {
    JEX_DECLARE_CLASS()

public:
    explicit SteerCall(Ship* target = nullptr, int amount = 0)
        : ShipCall(ON_SERVER | CLIENT_MAY_CALL, target, amount) {}
    void execute() override {
        Node* caller = THEROLE->callerNode;
        if (!caller || caller->nodeUID != target->owner) {
            ++refused;
            return;
        }
        JitterCall(target, amount).call();
    }

    static inline int refused = 0;
};

JEX_REGISTER_CLASS_BY_HASH(SessionRoot, 0x5e550001u, RootObject, Creation::ONCE);
JEX_REGISTER_CLASS_BY_HASH(Ship, 0x5e550002u, JexBase, Creation::SENT);
JEX_REGISTER_CLASS_BY_HASH(JitterCall, 0x5e550003u, RPC, Creation::CALL);
JEX_REGISTER_CLASS_BY_HASH(FlashCall, 0x5e550004u, RPC, Creation::CALL);
JEX_REGISTER_CLASS_BY_HASH(SteerCall, 0x5e550005u, RPC, Creation::CALL);
JEX_REGISTER_CLASS_BY_HASH(ClaimCall, 0x5e550006u, RPC, Creation::CALL);

class SessionServer : public Server {
public:
    SessionServer() : Server(GAME_NAME, 3.6, "Host", GAME_LAN, 3) {}
    RootObject* createRoot() override { return new SessionRoot; }
};

// What must agree between peers: every registered object's class, parent
// and replicated fields, by UID.
using ObjectView = std::tuple<std::string, int, int, uint32_t>;
using MapView = std::map<int32_t, ObjectView>;

MapView viewOf(const NetRole& role) {
    MapView view;
    for (const auto& [uid, object] : role.objectMap) {
        const auto* parent = static_cast<const JexBase*>(object->_parent);
        const int parentUID = parent ? parent->objectUID : 0;
        const auto* ship = dynamic_cast<const Ship*>(object);
        view[uid] = {object->getClass()->name.str(), parentUID, ship ? ship->value : 0,
                     ship ? ship->owner : 0};
    }
    return view;
}

// A server and its clients in one process, driven frame by frame on a clock
// that moves only when told; the link is the emulated one or real UDP on
// 127.0.0.1.
class Session {
public:
    static constexpr double FRAME = 0.05;

    explicit Session(bool emulated) : emulated(emulated) {
        RuntimeClassManager::getInstance()->buildIndex();
        world.network.bEmulateLocalhost = emulated;
        std::srand(4711);
        server = std::make_unique<SessionServer>();
        attach(*server);
        server->startSession();
        THEROLE = nullptr;
    }

    ~Session() {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
    }

    static void attach(NetRole& role) {
        role.connection = new NetConnection(NetAddress(NetAddress::LOOPBACK, 0));
        role.bOwnsConnection = true;
    }

    Client* addClient() {
        auto client = std::make_unique<Client>(GAME_NAME, 3.6, "Player", NetHost::GAME_LAN);
        attach(*client);
        client->start(addressOf(*server));
        THEROLE = nullptr;
        clients.push_back(std::move(client));
        return clients.back().get();
    }

    // One frame of the session: the server ticks, then every client.
    void frame() {
        NetWorld::advance(FRAME);
        Jex& engine = world.scope.engine();
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += FRAME;
        time += FRAME;
        server->tick(time, FRAME);
        for (auto& client : clients) client->tick(time, FRAME);
        // Real datagrams on the loopback need a moment to arrive.
        if (!emulated) usleep(200);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    bool joinAll() {
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        return joined();
    }

    bool joined() const {
        if (server->getNodeCount() != static_cast<int>(clients.size())) return false;
        for (const auto& client : clients) {
            if (client->bFirstPacketPending) return false;
        }
        return true;
    }

    template <class F>
    void as(NetRole* role, F code) {
        THEROLE = role;
        code();
        THEROLE = nullptr;
    }

    Ship* spawnShip(uint32_t owner) {
        auto* ship = new Ship;
        as(server.get(), [&] {
            server->registerObject(ship, 0);
            ship->netCallPostReplicate();
            ship->netCallPostCreate();
            server->root->netAddChild(ship);
            ClaimCall(ship, owner).call();
        });
        return ship;
    }

    template <class T>
    static T* mirror(NetRole& role, const JexBase* object) {
        return dynamic_cast<T*>(role.tryFindObject(object->objectUID));
    }

    void expectEveryPeerAgrees() {
        const MapView serverView = viewOf(*server);
        for (const auto& client : clients) {
            EXPECT_EQ(serverView, viewOf(*client));
            EXPECT_TRUE(server->netRandom == client->netRandom);
        }
    }

    // Two clients that own a ship each, with calls of every kind and state
    // changes made on both sides.
    std::vector<Ship*> play() {
        SteerCall::refused = 0;
        addClient();
        addClient();
        EXPECT_TRUE(joinAll());
        std::vector<Ship*> ships;
        for (auto& client : clients) ships.push_back(spawnShip(client->hostUID));
        frames(4);
        Client* first = clients[0].get();
        Client* second = clients[1].get();
        as(first, [&] { SteerCall(mirror<Ship>(*first, ships[0]), 5).call(); });
        // Not its ship: the server ignores the request.
        as(second, [&] { SteerCall(mirror<Ship>(*second, ships[0]), 500).call(); });
        as(second, [&] { SteerCall(mirror<Ship>(*second, ships[1]), 7).call(); });
        as(server.get(), [&] {
            JitterCall(ships[1], 1).call();
            FlashCall(ships[0]).call();
            ships[0]->netSetState(3);
            ships[1]->netAddChild(ships[0]);
        });
        frames(10);
        return ships;
    }

    bool emulated;
    NetWorld world;
    double time = 0.0;
    std::unique_ptr<SessionServer> server;
    std::vector<std::unique_ptr<Client>> clients;
};

class SessionTest : public testing::TestWithParam<bool> {
protected:
    Session session{GetParam()};
};

TEST_P(SessionTest, EveryPeerEndsWithTheSameObjectsAndRandomState) {
    std::vector<Ship*> ships = session.play();
    ASSERT_EQ(2u, ships.size());
    session.expectEveryPeerAgrees();
    EXPECT_EQ(ships[1], ships[0]->_parent);
    for (NetRole* role : {static_cast<NetRole*>(session.server.get()),
                          static_cast<NetRole*>(session.clients[0].get()),
                          static_cast<NetRole*>(session.clients[1].get())}) {
        EXPECT_EQ(3, role->findObject(ships[0]->objectUID)->state);
    }
    // Both owners' requests ran; the stranger's was turned down.
    EXPECT_GE(ships[0]->value, 5);
    EXPECT_GE(ships[1]->value, 8);
    EXPECT_EQ(1, SteerCall::refused);
    EXPECT_EQ(0, ships[0]->flashes);
    for (auto& client : session.clients) {
        EXPECT_EQ(1, Session::mirror<Ship>(*client, ships[0])->flashes);
    }

    Client* late = session.addClient();
    ASSERT_TRUE(session.joinAll());
    session.frames(4);
    session.expectEveryPeerAgrees();
    EXPECT_EQ(session.server->nextObjectUID, late->nextObjectUID);
    EXPECT_EQ(viewOf(*session.server).size(), late->objectMap.size());
}

INSTANTIATE_TEST_SUITE_P(Links, SessionTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "emulated" : "udp"; });

// ---- forged messages from a client -----------------------------------------------------

// A scratch home folder for the test's files and log.
class ScratchHome {
public:
    ScratchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrk-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        const char* home = getenv("HOME");
        if (home) savedHome = home;
        setenv("HOME", root.c_str(), 1);
        std::filesystem::create_directories(dataFolder());
    }
    ~ScratchHome() {
        setenv("HOME", savedHome.c_str(), 1);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path dataFolder() const { return root / ".VTdata/Vantorel/ZRKXmasdemo/3.60"; }

    std::filesystem::path root;
    std::string savedHome;
};

// A session on the emulated link whose log can be read back.
class LoggedSession : public testing::Test {
protected:
    LoggedSession() {
        logger = std::make_unique<Logger>();
        installedLogger.emplace(session.world.scope.engine()._logger, *logger);
    }

    std::string logText() {
        installedLogger.reset();
        logger.reset();
        return readFile(home.dataFolder() / "ZRKXmasdemo.log");
    }

    ScratchHome home;
    Session session{true};
    std::unique_ptr<Logger> logger;
    std::optional<InstalledService<Logger>> installedLogger;
};

struct ForgeryCase {
    const char* name;
    // Writes the forged command into the client's outgoing commands.
    void (*forge)(Client& client, JexBase& mirroredShip);
};

class ForgedMessageTest : public LoggedSession, public testing::WithParamInterface<ForgeryCase> {};

TEST_P(ForgedMessageTest, IsRefusedLoggedAndDropsTheClient) {
    Client* cheat = session.addClient();
    ASSERT_TRUE(session.joinAll());
    Ship* ship = session.spawnShip(cheat->hostUID);
    session.frames(4);
    const MapView before = viewOf(*session.server);
    JexBase* mirrored = cheat->tryFindObject(ship->objectUID);
    ASSERT_NE(nullptr, mirrored);
    session.as(cheat, [&] { GetParam().forge(*cheat, *mirrored); });
    session.frames(6);
    EXPECT_EQ(before, viewOf(*session.server));
    EXPECT_EQ(0, session.server->getNodeCount());
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, cheat->quitReason);
    EXPECT_NE(std::string::npos, logText().find("WARNING: refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, ForgedMessageTest,
    testing::Values(ForgeryCase{"spawn",
                                [](Client& c, JexBase& ship) { c.writeSpawnObj(&ship, nullptr); }},
                    ForgeryCase{"copyState",
                                [](Client& c, JexBase& ship) {
                                    static_cast<Ship&>(ship).value = 99999;
                                    c.writeCopyObj(&ship, nullptr);
                                }},
                    ForgeryCase{"serverOnlyCall",
                                [](Client& c, JexBase& ship) {
                                    JitterCall call(static_cast<Ship*>(&ship), 99999);
                                    c.writeRPC(&call, nullptr);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a state larger than a message --------------------------------------------------------

// An object whose state is as long as the test makes it.
class Ballast : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void serializeState(Packet& packet) override {
        JexBase::serializeState(packet);
        uint32_t size = static_cast<uint32_t>(bytes.size());
        packet.doUInt(size);
        if (packet.isReading()) {
            if (size > Node::MAX_MESSAGE_BYTES) {
                packet.setReadError();
                return;
            }
            bytes.resize(size);
        }
        if (size > 0) packet.doBytes(bytes.data(), static_cast<int>(size));
    }

    std::vector<uint8_t> bytes;
};
JEX_REGISTER_CLASS_BY_HASH(Ballast, 0x5e550007u, JexBase, Creation::SENT);

// A client that keeps the reasons it was refused for.
class RefusedClient : public Client {
public:
    RefusedClient() : Client(GAME_NAME, 3.6, "Late", NetHost::GAME_LAN) {}
    void onRefused(UString reason) override { refusals.push_back(reason.str()); }

    std::vector<std::string> refusals;
};

// The joining client gets the whole state in one message. A state that no
// message can carry turns the client away with a reason and a log line,
// while the host plays on with the player it has; once the state fits
// again, the next client joins.
TEST_F(LoggedSession, AJoinStateLargerThanAMessageTurnsTheClientAway) {
    Client* first = session.addClient();
    ASSERT_TRUE(session.joinAll());
    auto* ballast = new Ballast;
    ballast->bytes.resize(Node::MAX_MESSAGE_BYTES);
    session.as(session.server.get(), [&] {
        session.server->registerObject(ballast, 0);
        session.server->root->netAddChild(ballast);
    });
    session.frames(2);

    auto late = std::make_unique<RefusedClient>();
    RefusedClient* refused = late.get();
    Session::attach(*refused);
    refused->start(addressOf(*session.server));
    THEROLE = nullptr;
    session.clients.push_back(std::move(late));
    session.frames(10);
    EXPECT_EQ(std::vector<std::string>{"Server is full."}, refused->refusals);
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, refused->quitReason);
    EXPECT_TRUE(refused->bFirstPacketPending);
    EXPECT_EQ(1, session.server->getNodeCount());
    EXPECT_EQ(NetRole::QUIT_NONE, first->quitReason);

    ballast->bytes.clear();
    session.clients.pop_back();
    session.addClient();
    EXPECT_TRUE(session.joinAll());
    EXPECT_EQ(NetRole::QUIT_NONE, first->quitReason);
    const std::string log = logText();
    EXPECT_NE(std::string::npos,
              log.find("The game's state is larger than 65536 bytes; 'Late' turned away."));
}

// ---- recording and playback ------------------------------------------------------------

TEST(SessionRecordingTest, PlaysBackToTheSameObjects) {
    ScratchHome home;
    const std::string path = (home.root / "session.net").string();
    MapView recorded;
    {
        Session session(true);
        session.addClient();
        ASSERT_TRUE(session.joinAll());
        Client* recorder = session.clients[0].get();
        recorder->startRecording(path.c_str());
        session.play();
        recorded = viewOf(*recorder);
        recorder->netRecorder.reset();
    }
    Session replay(true);
    Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    player.startPlayback(path.c_str());
    THEROLE = nullptr;
    for (int i = 0; i < 400 && player.quitReason == 0; ++i) {
        NetWorld::advance(Session::FRAME);
        Jex& engine = replay.world.scope.engine();
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += Session::FRAME;
        player.tick(i * Session::FRAME, Session::FRAME);
    }
    EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, player.quitReason);
    EXPECT_EQ(recorded, viewOf(player));
    EXPECT_FALSE(recorded.empty());
}

}  // namespace
