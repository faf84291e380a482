/*
 * Ticks network roles frame by frame on a test engine and checks the effects: when network ticks
 * fall, how call counts roll over, when a client sends or quits, and how a recording is written
 * and played back. The base fixture installs files, configuration and input in the engine, and its
 * tick() moves the frame timer before it ticks the role. In the recording tests a server builds
 * some state, a recorder writes it to a scratch file, and a playback client reads that file as it
 * ticks. Roles share the global THEROLE, which the tests set and clear around server work.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/RPC.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "input/JexInput.h"
#include "net/Client.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetPlayback.h"
#include "net/NetPlaybackRecorder.h"
#include "net/Node.h"
#include "net/Server.h"
#include "support/CallHashes.h"
#include "support/InstalledService.h"
#include "support/NetWorld.h"
#include "support/ScratchFolder.h"
#include "support/TwoRoles.h"

namespace {

class CountedCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    CountedCall() : RPC(ON_CLIENTS) {}
};
// Registered by a hash, the class gets its name from that hash, which is why the overlay test
// expects "_7e570301".
JEX_REGISTER_CLASS_BY_HASH(CountedCall, 0x7e570301u, RPC, Creation::CALL);

class PlainServer : public Server {
public:
    PlainServer() : Server(GAME_NAME, 3.6, "Host", GAME_SOLO, 1) {}
    RootObject* createRoot() override { return new TestRoot; }
};

// Writes the header and a first record of the server's whole state, stamped
// with the time, as a recording of its game begins.
void beginRecording(NetPlaybackRecorder& recorder, NetRole& server, double time) {
    recorder.writeHeader(static_cast<int32_t>(server.hostUID));
    Packet state(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    server.writeFullState(&state);
    state.time = time;
    recorder.writePacket(state);
}

// Roles ticked frame by frame with a chosen frame length, on an engine with
// input and a clock that moves only when told.
class RoleTickTest : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        // A class has index -1 until the index is built, and the call count test uses a class
        // index as an array subscript.
        RuntimeClassManager::getInstance()->buildIndex();
        Jex& jex = world.scope.engine();
        files = std::make_unique<FileManager>(false);
        installedFiles.emplace(jex._fileManager, *files);
        config = std::make_unique<MemoryIniFile>((root / "test.cfg").string().c_str());
        config->setBool("JexInput", "bTrackMouse", false);
        config->setBool("JexInput", "bTrackJoystick", false);
        installedConfig.emplace(jex._config, *config);
        // Made after the configuration is installed, so that the switches for mouse and joystick
        // are in place whenever the input reads them.
        input = std::make_unique<JexInput>();
        installedInput.emplace(jex._input, *input);
    }

    // Undoes SetUp in reverse. Each installation ends before the object it refers to is destroyed,
    // and the scratch folder goes last, after everything that might still use it.
    void TearDown() override {
        THEROLE = nullptr;
        installedInput.reset();
        input.reset();
        installedConfig.reset();
        config.reset();
        installedFiles.reset();
        files.reset();
        ScratchFolder::TearDown();
    }

    // Moves the engine's timer on by one frame, then ticks the role. The time argument is
    // independent of the frame length: a test that leaves it out runs many frames on a clock that
    // stands at zero.
    void tick(NetRole& role, double frameLength, double time = 0.0) {
        FrameTimer& timer = world.scope.engine()._frameTimer;
        timer._prevTick = timer._lastTick;
        timer._lastTick += frameLength;
        role.tick(time, frameLength);
    }

    static void connect(NetRole& role) {
        role.connection = new NetConnection(NetAddress(NetAddress::LOOPBACK, 0));
        // The role now owns the connection, so a test that calls this does not delete it.
        role.bOwnsConnection = true;
    }

    // Declared before the services, so it is destroyed after them; its engine is where they are
    // installed.
    NetWorld world;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<MemoryIniFile> config;
    std::unique_ptr<JexInput> input;
    // Optional, because an installation can start only once its service exists, and TearDown has
    // to end it at a chosen moment.
    std::optional<InstalledService<FileManager>> installedFiles;
    std::optional<InstalledService<MemoryIniFile>> installedConfig;
    std::optional<InstalledService<JexInput>> installedInput;
};

TEST_F(RoleTickTest, NetworkTicksFollowTheTimeStampNotAnAccumulator) {
    NetRole role(false);
    std::vector<int> networkFrames;
    for (int frame = 1; frame <= 16; ++frame) {
        tick(role, 0.015);
        if (role.bNetworkTick) networkFrames.push_back(frame);
    }
    // A network tick sets the next one to the role time plus 0.05. Frame 1 is at 0.015, so the
    // next is due at 0.065 and falls in frame 5, at 0.075. That sets 0.125, which frame 8 (0.120)
    // misses and frame 9 (0.135) reaches. Carrying the overshoot over would set 0.115 instead and
    // tick in frame 8.
    EXPECT_EQ((std::vector<int>{1, 5, 9, 13}), networkFrames);
    EXPECT_EQ(4, role.networkTickCount);
}

TEST_F(RoleTickTest, ALongFrameGivesOneNetworkTick) {
    NetRole role(false);
    tick(role, 0.015);
    tick(role, 0.2);
    EXPECT_TRUE(role.bNetworkTick);
    // The long frame spans four intervals of 0.05 but adds one tick, with no catching up. The next
    // is counted from the new role time: 0.215 + 0.05 = 0.265.
    EXPECT_EQ(2, role.networkTickCount);
    EXPECT_NEAR(0.215, role.roleTime, 1e-9);
    EXPECT_NEAR(0.265, role.nextNetworkTime, 1e-9);
}

TEST_F(RoleTickTest, TickAndDrawLeaveNoRoleCurrentAndDeletionClearsIt) {
    auto role = std::make_unique<NetRole>(true);
    // Constructing a role makes it the current one, so the second role takes over below.
    EXPECT_EQ(role.get(), THEROLE);
    NetRole other(false);
    EXPECT_EQ(&other, THEROLE);
    tick(*role, 0.015);
    EXPECT_EQ(nullptr, THEROLE);
    // Set by hand, since the tick left it null. The draw that follows is the other role's, and it
    // clears THEROLE all the same.
    THEROLE = role.get();
    other.draw();
    EXPECT_EQ(nullptr, THEROLE);
    THEROLE = role.get();
    // Deleting the role that THEROLE names must not leave the global pointing at freed memory.
    role.reset();
    EXPECT_EQ(nullptr, THEROLE);
}

TEST_F(RoleTickTest, CallCountsMoveToTheLastTickAndTheOverlay) {
    NetRole role(true);
    connect(role);
    const int index = CountedCall::classInfo.index;
    // Taken as a baseline, so that the check below measures just the three calls and not what the
    // connection had counted before.
    const int32_t before = role.connection->getCurrentStats()->commandCounts[NetRole::RPCCALL];
    // The first frame is a network tick and puts the next at 0.065, so the calls written after it
    // stay in the current counts for now.
    tick(role, 0.015);
    for (int i = 0; i < 3; ++i) {
        CountedCall call;
        role.writeRPC(&call, nullptr);
    }
    EXPECT_EQ(3, role.rpcCounts[index]);
    EXPECT_EQ(before + 3, role.connection->getCurrentStats()->commandCounts[NetRole::RPCCALL]);
    // Four frames bring the role time from 0.015 to 0.075, past 0.065. The network tick in the
    // last of them moves the counts to rpcCountsLast and empties the command packet.
    for (int frame = 0; frame < 4; ++frame) tick(role, 0.015);
    EXPECT_EQ(0, role.rpcCounts[index]);
    EXPECT_EQ(3, role.rpcCountsLast[index]);
    EXPECT_EQ(0, role.commandPacket.getLength());

    std::vector<NetRole::OverlayLine> lines = role.debugOverlayLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("OUTGOING RPCs", lines[lines.size() - 2].text.str());
    EXPECT_EQ("3 x _7e570301", lines.back().text.str());
    EXPECT_EQ(10, lines.back().step);
}

TEST_F(RoleTickTest, OverlayListsLiveNodesAndDrawsOnlyWithItsDebugBit) {
    NetRole role(true);
    for (int i = 0; i < 3; ++i) role.nodes.addLast(new Node(&role));
    // A dead node is left out of the overlay, so two of the three are listed.
    role.nodes._lastChild->bDead = true;
    int nodeBlocks = 0;
    for (const NetRole::OverlayLine& line : role.debugOverlayLines()) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.text.str().rfind("nodeUID: ", 0) == 0) ++nodeBlocks;
    }
    EXPECT_EQ(2, nodeBlocks);
    // Without bit 512 nothing is drawn, so no font is needed.
    world.scope.engine().debugLevel = 511;
    // 511 sets all the bits below 512, so this also shows that no lower bit turns the drawing on.
    role.drawDebugOverlay(0.0f, 0.0f, 0.0f, nullptr);
}

TEST_F(RoleTickTest, DumpWritesEveryObjectToTheLog) {
    // The log file goes into this folder, so the folder is made before the Logger.
    std::filesystem::create_directories(userDataFolder());
    auto logger = std::make_unique<Logger>();
    {
        InstalledService installed(world.scope.engine()._logger, *logger);
        PlainServer server;
        server.startSession();
        server.dumpObjectMap();
        THEROLE = nullptr;
    }
    // Destroyed before the file is read, so that the log has been written out in full.
    logger.reset();
    const std::string log = readFile(userDataFolder() / "ZRKXmasdemo.log");
    // A fresh session holds the root alone, hence a map size of 1, and the class in the dump is
    // the root's, under its hashed name.
    for (const char* line : {"dumpObjectMap(): Starting dump..", "dumpObjectMap(): Map size: 1",
                             "(class=_7e570001)", "dumpObjectMap(): Dump done."}) {
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    }
}

TEST_F(RoleTickTest, QuitReasonsHaveTheirTexts) {
    NetRole role(false);
    // Codes 5 and 6 have no text of their own and give the one for 0, while 7, beyond that gap,
    // has its own.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Quit for an unknown reason."}, {1, "User requested exit."},
        {2, "Disconnected from server."},   {3, "Game over."},
        {4, "Playback finished."},          {5, "Quit for an unknown reason."},
        {6, "Quit for an unknown reason."}, {7, "Emergency exit requested."}};
    for (const auto& [reason, text] : cases) {
        role.quitReason = reason;
        EXPECT_EQ(text, role.getQuitReasonText().str()) << reason;
    }
}

TEST_F(RoleTickTest, ClientAsksOncePerSecondUntilAccepted) {
    Client client(GAME_NAME, 3.6, "Player", NetHost::GAME_LAN);
    connect(client);
    client.start(NetAddress(NetAddress::LOOPBACK, 999));
    std::vector<double> sent;
    for (double at : {0.0, 0.5, 1.2, 1.9, 2.3, 3.0}) {
        const int queued = world.network.countEmulatedPackets();
        tick(client, 0.015, at);
        // The client's request is seen as growth of the emulated network's queue, because nothing
        // here answers it.
        if (world.network.countEmulatedPackets() > queued) sent.push_back(at);
    }
    // After the request at 0.5, the tick at 1.2 is 0.7 seconds later and sends nothing, and the
    // one at 1.9 is 1.4 later and sends. From there 2.3 is too early again, at 0.4, and 3.0 sends,
    // at 1.1.
    EXPECT_EQ((std::vector<double>{0.5, 1.9, 3.0}), sent);
    client.onConnect(nullptr);
    const int queued = world.network.countEmulatedPackets();
    // More than a second has passed since the request at 3.0, so the silence comes from having
    // been accepted and not from the interval.
    tick(client, 0.015, 5.0);
    EXPECT_EQ(queued, world.network.countEmulatedPackets());
    client.onNodeDisconnected(nullptr);
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client.quitReason);
}

TEST_F(RoleTickTest, CtrlAltXEndsTheGameOnItsPressOnly) {
    struct Case {
        std::vector<int> held;
        bool quits;
    };
    // Ctrl and Alt are both needed, and an extra Shift does not spoil the combination.
    const std::vector<Case> cases = {
        {{DIK_LCONTROL, DIK_LMENU}, true},
        {{DIK_LCONTROL, DIK_LMENU, DIK_LSHIFT}, true},
        {{DIK_LCONTROL}, false},
        {{DIK_LMENU}, false},
        {{DIK_LCONTROL, DIK_LSHIFT}, false},
    };
    for (const Case& c : cases) {
        Client client(GAME_NAME, 3.6, "Player", NetHost::GAME_PLAYBACK);
        std::fill(std::begin(input->_keys), std::end(input->_keys), 0);
        std::fill(std::begin(input->_prevKeys), std::end(input->_prevKeys), 0);
        // Set in the current and the previous state, these keys count as held. X is set in the
        // current state alone, which makes it a fresh press.
        for (int key : c.held) input->_keys[key] = input->_prevKeys[key] = 1;
        input->_keys[DIK_X] = 1;
        // The keys are written straight into the array, so the modifier state has to be derived
        // from them here.
        input->_modifierState = JexInput::modifierStateOf(input->_keys);
        tick(client, 0.015);
        EXPECT_EQ(c.quits ? NetRole::QUIT_EMERGENCY : 0, client.quitReason);
        // Held on: the press counted once.
        client.quitReason = 0;
        // With X in the previous state as well there is no new press. quitReason was cleared
        // first, so a second quit would show.
        input->_prevKeys[DIK_X] = 1;
        tick(client, 0.015);
        EXPECT_EQ(0, client.quitReason);
    }
}

// A playback that waits for its next record, on a clock that stands still:
// F11 held makes the record due at the next network tick, as it does once a
// record is read; Escape, which no server is there to answer with the
// in-game menu, leaves the playback.
TEST_F(RoleTickTest, APlaybackThatWaitsIsHurriedByF11AndLeftByEscape) {
    const std::string path = (root / "waits.net").string();
    {
        PlainServer server;
        server.startSession();
        THEROLE = &server;
        // The recorder and the server both end with this block, before the player opens the file.
        NetPlaybackRecorder recorder(path.c_str());
        beginRecording(recorder, server, 10.0);
        // The stamps lie four seconds apart, far more than the few ticks of 0.05 below add up to,
        // so the records are not reached by the passing of frames alone.
        for (double at : {14.0, 18.0, 22.0}) {
            Packet nothing(Packet::NETWORK, 16);
            nothing.time = at;
            recorder.writePacket(nothing);
        }
        THEROLE = nullptr;
    }
    Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    player.startPlayback(path.c_str());
    tick(player, 0.05);
    EXPECT_FALSE(player.bFirstPacketPending);
    tick(player, 0.05);
    // recordedTime steps through the stamps 14, 18 and 22, one record at a time, while the time
    // given to tick() stays at zero.
    EXPECT_EQ(14.0, player.netPlayback->recordedTime);
    input->_keys[DIK_F11] = 1;
    tick(player, 0.05);
    EXPECT_EQ(18.0, player.netPlayback->recordedTime);
    // Cleared in both states, so that the next frame sees F11 as neither held nor just let go.
    input->_keys[DIK_F11] = input->_prevKeys[DIK_F11] = 0;
    tick(player, 0.05);
    tick(player, 0.05);
    EXPECT_EQ(22.0, player.netPlayback->recordedTime);
    // Nothing has ended the playback so far, so the quit checked next is the work of Escape.
    EXPECT_EQ(NetRole::QUIT_NONE, player.quitReason);
    input->_keys[DIK_ESCAPE] = 1;
    tick(player, 0.05);
    EXPECT_EQ(NetRole::QUIT_USER, player.quitReason);
    input->_keys[DIK_ESCAPE] = 0;
}

TEST_F(RoleTickTest, ServerStartsItsSessionAndSnapshotsWithoutChangingTheCurrentRole) {
    PlainServer server;
    server.startSession();
    EXPECT_EQ(1u, server.objectMap.size());
    EXPECT_EQ(1, server.root->objectUID);
    EXPECT_GT(server.commandPacket.getLength(), 0);
    EXPECT_NE(NetHost::CONTROL_MAGIC, server.hostUID);

    // Cleared on purpose: building a snapshot needs a role, and the check after it shows that the
    // null found here is put back.
    THEROLE = nullptr;
    // The caller owns the returned packet.
    std::unique_ptr<Packet> snapshot(server.buildStateSnapshot(Packet::NETWORK));
    EXPECT_EQ(nullptr, THEROLE);
    PlainServer copy;
    // Started from a snapshot, the session takes its objects from there, and still ends with one
    // object, the root.
    copy.startSession(snapshot.get());
    EXPECT_EQ(&copy, THEROLE);
    EXPECT_EQ(1u, copy.objectMap.size());
    EXPECT_NE(nullptr, copy.root);
    THEROLE = nullptr;
}

TEST_F(RoleTickTest, RecordingPlaysBackTheStateAndEnds) {
    const std::string first = (root / "first.net").string();
    const std::string second = (root / "second.net").string();
    {
        PlainServer server;
        server.startSession();
        server.startRecording(first.c_str());
        // Starting again closes the first recording; the second begins with
        // the state as well.
        server.startRecording(second.c_str());
        THEROLE = nullptr;
    }
    // The first 52 bytes are left out, and from there on the two files must match. substr throws
    // if a file is shorter than that, so a recording that was cut off fails here as well.
    EXPECT_EQ(readFile(first).substr(52), readFile(second).substr(52));
    Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    player.startPlayback(second.c_str());
    // The state is the sole record, so one tick both loads it and meets the end of the file, which
    // sets the quit reason.
    tick(player, 0.015);
    EXPECT_EQ(1u, player.objectMap.size());
    EXPECT_NE(nullptr, player.root);
    EXPECT_FALSE(player.bFirstPacketPending);
    EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, player.quitReason);
}

// A recorded message that does not read is no game's: the playback ends
// there, and nothing that the recording holds after it runs (every record
// is due at once, on a clock that stands still).
TEST_F(RoleTickTest, AMalformedRecordEndsThePlayback) {
    const std::string path = (root / "malformed.net").string();
    {
        PlainServer server;
        server.startSession();
        THEROLE = &server;
        NetPlaybackRecorder recorder(path.c_str());
        beginRecording(recorder, server, 0.0);
        uint8_t call = NetRole::RPCCALL;
        Packet cutShort(Packet::NETWORK, 16);
        // A call starts with this two-bit code, followed by its class and arguments. Here nothing
        // follows, so the reader runs out of data.
        cutShort.doBits(call, 2);
        recorder.writePacket(cutShort);
        // A complete spawn of object 9000, placed after the broken record. Had it run, the lookup
        // at the end of the test would find that object.
        Packet spawn(Packet::NETWORK, 64);
        uint8_t spawnNamed = NetRole::SPAWNNAMED;
        spawn.doBits(spawnNamed, 2);
        RuntimeClass* objectClass = &TestObject::classInfo;
        spawn.doClassID(objectClass);
        uint32_t uid = 9000;
        spawn.doUInt(uid);
        recorder.writePacket(spawn);
        THEROLE = nullptr;
    }
    Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    player.startPlayback(path.c_str());
    // Bounded, so that a playback that fails to end gives a failed check and not a test that
    // hangs.
    for (int i = 0; i < 20 && player.quitReason == NetRole::QUIT_NONE; ++i) tick(player, 0.05);
    EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, player.quitReason);
    EXPECT_TRUE(player.netPlayback->bEnd);
    // Ticks on after the end, since the spawn must not run late either.
    for (int i = 0; i < 20; ++i) tick(player, 0.05);
    EXPECT_EQ(nullptr, player.tryFindObject(9000));
}

// An object whose state is a kilobyte of text: states of any size are made
// of them.
class Bulky : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void serializeState(Packet& packet) override {
        JexBase::serializeState(packet);
        packet.doUString(text);
    }

    UString text{std::string(1000, 'x').c_str()};
};
// Registered so that it can be created from received data, since the player has to build these
// objects itself.
JEX_REGISTER_CLASS_BY_HASH(Bulky, 0x7e570302u, JexBase, Creation::SENT);

class RecordedStateTest : public RoleTickTest {
protected:
    // The server's root holds that many bulky objects.
    void fill(PlainServer& server, int count) {
        THEROLE = &server;
        for (int i = 0; i < count; ++i) {
            auto* bulky = new Bulky;
            server.registerObject(bulky, 0);
            server.root->addChild(bulky);
        }
        // Drops the commands queued by this setup, so that the objects reach a recording through
        // the saved state and not a second time as commands.
        server.clearCommands();
    }

    // Set while the fixture is being constructed, so the scratch folder's path must be known by
    // then, before SetUp runs.
    const std::string file = (root / "game.net").string();
};

// A state larger than one message (a server's messages can make a client
// hold that much) is recorded whole and plays back.
TEST_F(RecordedStateTest, AStateLargerThanAMessageIsRecordedWholeAndPlaysBack) {
    {
        PlainServer server;
        server.startSession();
        // A hundred objects with 1000 characters each make about 100,000 bytes of state.
        fill(server, 100);
        server.startRecording(file.c_str());
        THEROLE = nullptr;
    }
    Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    player.startPlayback(file.c_str());
    tick(player, 0.015);
    EXPECT_FALSE(player.bFirstPacketPending);
    // The hundred objects and the root, all there after a single tick.
    EXPECT_EQ(101u, player.objectMap.size());
}

// A state larger than a record holds is not recorded, with a line in the
// log: the older recording stays, and the role plays on.
TEST_F(RecordedStateTest, AStateLargerThanARecordHoldsIsNotRecordedAndTheOlderRecordingStays) {
    {
        std::ofstream older(file, std::ios::binary);
        older << "older";
    }
    {
        Logger logger;
        InstalledService installedLogger(world.scope.engine()._logger, logger);
        PlainServer server;
        server.startSession();
        // With the limit of 1048576 this makes 1048 objects, whose text alone comes to 1,048,000
        // bytes, 576 short of it. What else is stored for each object takes the state over the
        // limit.
        fill(server, NetPlayback::MAX_RECORD_BYTES / 1000);
        server.startRecording(file.c_str());
        EXPECT_EQ(nullptr, server.netRecorder);
        // Ticks once with no recorder, to show that the role runs on without one.
        tick(server, 0.015);
        THEROLE = nullptr;
    }
    // The old bytes are still there, so the size is checked before the file is opened for writing.
    EXPECT_EQ("older", readFile(file));
    EXPECT_NE(std::string::npos,
              readFile(Logger::fileName().c_str())
                  .find("startRecording(): The game's state is larger than 1048576 bytes, more "
                        "than a recording holds: this game is not recorded."));
}

// ---- replaying in a process that ran a role before ----------------------------------

// A server whose root carries the next object UID, as the game's does, so
// that spawns in a recording take the same UIDs on every replay.
class CountingServer : public Server {
public:
    CountingServer() : Server(GAME_NAME, 3.6, "Host", GAME_SOLO, 1) {}
    RootObject* createRoot() override { return new TestRoot; }
};

// What a replay ends with: every object as UID, class, parent UID and state,
// the shared random generator, and the live engine objects.
struct Replay {
    std::map<int32_t, std::string> objects;
    NetRandom random;
    int liveObjects = 0;

    bool operator==(const Replay& other) const {
        return objects == other.objects && random == other.random &&
               liveObjects == other.liveObjects;
    }

    // GoogleTest finds this function by argument-dependent lookup and calls it when a comparison
    // fails. The random generator is not printed, so two replays that differ in it alone look the
    // same in the message.
    friend void PrintTo(const Replay& replay, std::ostream* out) {
        for (const auto& [uid, text] : replay.objects) *out << uid << ": " << text << "; ";
        *out << replay.liveObjects << " live";
    }
};

class ReplayTest : public RoleTickTest {
protected:
    // The state, then objects made, one of them never adopted, a state
    // change and a seed, then a message that tries to move the root under
    // that object, which every replay refuses.
    void record() {
        CountingServer server;
        server.startSession();
        THEROLE = &server;
        NetPlaybackRecorder recorder(path.c_str());
        // Stamped 0.0 so that the state is due at once on the standing clock.
        beginRecording(recorder, server, 0.0);
        // Starting the session has queued commands for what the state already holds; left in, they
        // would be recorded again with the next packet.
        server.clearCommands();

        auto* adopted = new TestObject;
        // Never adopted by a parent, so it is owned here.
        auto loose = std::make_unique<TestObject>();
        server.registerObject(adopted, 0);
        server.registerObject(loose.get(), 0);
        server.root->netAddChild(adopted);
        adopted->netStateGoto(3, 0);
        static_cast<RootObject*>(server.root)->netSetSeed(77);
        // The spawns, the adoption, the state change and the seed were all queued in this one
        // packet, so they make up a single record.
        recorder.writePacket(server.commandPacket);

        Packet forged(Packet::NETWORK, 64);
        uint8_t code = NetRole::RPCCALL;
        forged.doBits(code, 2);
        RuntimeClass* addChild = RuntimeClassManager::getInstance()->findByHash(kAddChild);
        forged.doClassID(addChild);
        // Built by hand, in the order of a call's arguments: first the object meant as the new
        // parent, then 1, the UID of the root.
        for (uint32_t uid : {static_cast<uint32_t>(loose->objectUID), 1u}) forged.doUInt(uid);
        recorder.writePacket(forged);
        // loose is declared after the server and so is deleted before it; without this the
        // server's map would still hold a deleted object.
        server.unregisterObject(loose.get());
        THEROLE = nullptr;
    }

    Replay replay() {
        Client player(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
        player.startPlayback(path.c_str());
        for (int i = 0; i < 20 && player.quitReason == NetRole::QUIT_NONE; ++i) tick(player, 0.05);
        EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, player.quitReason);
        Replay result;
        for (const auto& [uid, object] : player.objectMap) {
            // An object with no parent, or whose parent is not a JexBase, is written as being
            // under UID 0.
            auto* parent = dynamic_cast<JexBase*>(object->_parent);
            result.objects[uid] = object->getClass()->name.str() + " under " +
                                  std::to_string(parent ? parent->objectUID : 0) + " in " +
                                  std::to_string(object->state);
        }
        result.random = player.netRandom;
        // Counted while the player still exists, so that the objects made by the replay are
        // included.
        result.liveObjects = world.scope.engine()._allObjects.countChildren();
        // The root still hangs under its role, which shows that the forged move was refused.
        EXPECT_EQ(&player, player.root->_parent);
        return result;
    }

    const std::string path = (root / "game.net").string();
};

TEST_F(ReplayTest, ASecondRoleReplaysARecordingAsTheFirstDid) {
    record();
    const int before = world.scope.engine()._allObjects.countChildren();
    // The two replays start from different seeds, so a result that depended on the process-wide
    // generator would differ between them.
    std::srand(1);
    const Replay first = replay();
    // The root, the adopted object and the one that was never adopted.
    EXPECT_EQ(3u, first.objects.size()) << testing::PrintToString(first);
    // Destroying the player must free the objects it made, also the one without a parent, which no
    // tree of children would reach.
    EXPECT_EQ(before, world.scope.engine()._allObjects.countChildren());
    // Another process state: the random generator has moved on.
    std::srand(2);
    std::rand();
    EXPECT_EQ(first, replay());
    EXPECT_EQ(before, world.scope.engine()._allObjects.countChildren());
}

}  // namespace
