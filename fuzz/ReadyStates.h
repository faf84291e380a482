#pragma once

// The states of FuzzStates.h made once for the whole run: the whole state of
// the server that played each one, from which a client joins it in one
// message and a server starts its session again, neither playing it again.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzStates.h"
#include "MessageBuilder.h"
#include "net/NetRandom.h"
#include "net/Node.h"
#include "net/PeerBounds.h"
#include "support/MeasuredRole.h"

namespace fuzzgame {

// Frames a client plays after a message: enough for what the message left to
// tick, die and be released.
constexpr int kClientFramesAfter = 3;
// Frames a server plays after a client's message: a second at least (a shot
// or missile on its way), then on while a delayed state change is pending,
// at most 5 s. A server started from a state's snapshot holds no pending
// change (they stay local to the server that armed them), so each one was
// started by the message or by what it led to: the longest, a wave that the
// client's shots or missile clear, waits 3 s before the game goes on
// (GameController::enterWaveCleared); a ship's death and respawn wait 1 s
// each.
constexpr int kServerFramesAfter = 20;
constexpr int kServerMostFramesAfter = 100;

using MeasuredClient = MeasuredRole<MyClient>;

// The largest message that the input made a role send, as the bits its
// length takes: each width counts for libFuzzer as a feature of its own, so
// that an input that makes the receiver send more than any before it is
// kept, and a flood grows from it until it meets a bound.
inline void countSent(int bytes) {
    __attribute__((used, section("__libfuzzer_extra_counters"))) static uint8_t widths[33];
    widths[widthOf(static_cast<size_t>(bytes))] = 1;
}

// The whole state of a server whose game runs, the host UID of the client it
// was made for, so that a client joining it holds the same ship, and the
// clock the state was taken at; for the server itself, what it holds beside
// its objects: its clients' nodes, its shared random generator and its
// network clock.
struct ServerState {
    struct ClientNode {
        uint32_t uid;
        NetAddress address;
        UString name;
    };

    std::vector<uint8_t> bytes;
    uint32_t clientHostUID = 0;
    LoadedGame::Clock clock{};
    std::vector<ClientNode> nodes;
    NetRandom netRandom;
    double roleTime = 0.0;
    double nextNetworkTime = 0.0;
    int32_t networkTickCount = 0;
};

inline ServerState makeServerState(const GameState& recipe) {
    ServerState made;
    Session session(recipe.players);
    StatePlay play(session);
    recipe.play(play);
    Packet packet(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    THEROLE = session.server.get();
    session.server->writeFullState(&packet);
    THEROLE = nullptr;
    const int size = packet.getLength();
    made.bytes.resize(static_cast<size_t>(size));
    packet.rewindToRead();
    packet.doBytes(made.bytes.data(), size);
    made.clientHostUID = session.client().hostUID;
    made.clock = LoadedGame::instance().clock();
    const MyServer& server = *session.server;
    for (const BasicLink* link = server.nodes._firstChild; link; link = link->_next) {
        const auto* node = static_cast<const Node*>(link);
        if (!link->isSkipped()) made.nodes.push_back({node->nodeUID, node->address, node->name});
    }
    made.netRandom = server.netRandom;
    made.roleTime = server.roleTime;
    made.nextNetworkTime = server.nextNetworkTime;
    made.networkTickCount = server.networkTickCount;
    return made;
}

// The states in the table's order, made once.
inline const std::vector<ServerState>& serverStates() {
    static const std::vector<ServerState> states = [] {
        std::vector<ServerState> made;
        for (const GameState& recipe : gameStates()) made.push_back(makeServerState(recipe));
        return made;
    }();
    return states;
}

// A client of the state's first player that has not joined yet, at the
// state's clock; it is not the current role.
inline std::unique_ptr<MeasuredClient> clientOf(const ServerState& state) {
    LoadedGame::instance().setClock(state.clock);
    std::srand(kRandomSeed);
    auto client = std::make_unique<MeasuredClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
    Session::attach(*client);
    client->hostUID = state.clientHostUID;
    // The server is there already: the client never asks to connect.
    client->nextConnectTime = 1.0e9;
    THEROLE = nullptr;
    return client;
}

// A client that has joined the game from the state, at the state's clock;
// it is not the current role.
inline std::unique_ptr<MeasuredClient> joinState(const ServerState& state) {
    std::unique_ptr<MeasuredClient> client = clientOf(state);
    THEROLE = client.get();
    std::unique_ptr<Packet> join = messageOf(state.bytes.data(), state.bytes.size());
    if (!client->processPacket(*join)) std::abort();
    THEROLE = nullptr;
    return client;
}

// A server that starts its session from the state, at the state's clock, with
// a node for each client that played it (which hear nothing of it); it is
// not the current role.
inline std::unique_ptr<MeasuredServer> startFromState(const ServerState& state) {
    LoadedGame::instance().setClock(state.clock);
    std::srand(kRandomSeed);
    auto server = std::make_unique<MeasuredServer>(GAME_NAME, 3.6, "Host", NetHost::GAME_LAN,
                                                   PlayerInfo::MAX_PLAYERS);
    Session::attach(*server);
    std::unique_ptr<Packet> snapshot = messageOf(state.bytes.data(), state.bytes.size());
    server->startSession(snapshot.get());
    THEROLE = server.get();
    for (const ServerState::ClientNode& client : state.nodes) {
        Packet datagram(Packet::NETWORK, 0);
        datagram.address = client.address;
        server->createNode(&datagram, client.name)->nodeUID = client.uid;
    }
    server->netRandom = state.netRandom;
    server->roleTime = state.roleTime;
    server->nextNetworkTime = state.nextNetworkTime;
    server->networkTickCount = state.networkTickCount;
    THEROLE = nullptr;
    return server;
}

// Whether an object of the role waits for a delayed state change.
inline bool changesPending(const NetRole& role) {
    return std::any_of(role.objectMap.begin(), role.objectMap.end(),
                       [](const auto& entry) { return entry.second->stateLeft > 0.0; });
}

// What one client's message may make the server write: its share of the
// server's command packet, the one command past it that the share leaves
// room for, and what the server sends when it drops the client, which one
// command's room takes as well (PeerBounds). A command that writes more than
// the room the share leaves would let the clients together overfill the
// packet.
inline int mostWrittenForAClient(const NetRole& server) {
    const int shared = Packet::DEFAULT_CAPACITY - PeerBounds::LEAST_ROOM_FOR_OWN_WRITES;
    return shared / server.maxNodes + PeerBounds::MOST_BYTES_WRITTEN_BY_ONE_COMMAND;
}

// A server started from the state executes the message as its first
// client's and plays on for the frames, and then while a delayed state
// change is pending, up to the most frames; then it goes. A message that
// makes it write more than mostWrittenForAClient stops the run.
inline void playServerMessage(const ServerState& state, Packet& message, int frames,
                              int mostFrames) {
    LoadedGame& game = LoadedGame::instance();
    std::unique_ptr<MeasuredServer> server = startFromState(state);
    message.node = server->findNode(state.clientHostUID);
    if (!message.node) {
        std::fprintf(stderr, "The first client has no node on the server.\n");
        std::abort();
    }
    THEROLE = server.get();
    server->processPacket(message);
    const int written = server->commandPacket.getLength();
    if (written > mostWrittenForAClient(*server)) {
        std::fprintf(stderr,
                     "The client's message made the server write %d bytes, more than %d: its "
                     "share of the server's packet and one command.\n",
                     written, mostWrittenForAClient(*server));
        std::abort();
    }
    for (int i = 0; i < mostFrames && (i < frames || changesPending(*server)); ++i) {
        game.advanceClock();
        server->tick(game.time, kFrame);
    }
    countSent(server->largestCommandMessage);
    THEROLE = nullptr;
    server.reset();
    THEROLE = nullptr;
}

// The client executes the messages and plays on for the frames; then it
// goes.
inline void playMessages(std::unique_ptr<MeasuredClient> client,
                         const std::vector<Packet*>& messages, int frames) {
    LoadedGame& game = LoadedGame::instance();
    THEROLE = client.get();
    for (Packet* message : messages) client->processPacket(*message);
    for (int i = 0; i < frames; ++i) {
        game.advanceClock();
        Session::finishStoryScenes(*client);
        client->tick(game.time, kFrame);
    }
    countSent(client->largestCommandMessage);
    THEROLE = nullptr;
    client.reset();
    THEROLE = nullptr;
}

// The client of the state executes the messages, the join first, as the
// game runs those that came with the server's accept; then it starts its
// recording, as the game does on entering play, plays on for the frames and
// goes. A client then plays the recording back: a recording that was written
// plays, its first record (the state it held) reaching the playing client.
inline void playJoin(const ServerState& state, const std::vector<Packet*>& messages, int frames) {
    // A file of the process's own: the call sweep's workers share a folder.
    const std::string recording =
        fuzzscratch::file(("join-" + std::to_string(getpid()) + ".net").c_str());
    std::remove(recording.c_str());
    std::unique_ptr<MeasuredClient> client = clientOf(state);
    THEROLE = client.get();
    for (Packet* message : messages) client->processPacket(*message);
    client->startRecording(recording.c_str());
    THEROLE = nullptr;
    playMessages(std::move(client), {}, frames);
    if (!std::filesystem::exists(recording)) return;
    auto player = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_PLAYBACK);
    Session::attach(*player);
    THEROLE = player.get();
    player->startPlayback(recording.c_str());
    THEROLE = nullptr;
    for (int i = 0; i < frames && player->bFirstPacketPending; ++i) {
        LoadedGame::instance().advanceClock();
        player->tick(LoadedGame::instance().time, kFrame);
    }
    if (player->bFirstPacketPending) {
        std::fprintf(stderr, "The recording of the joined client does not play back.\n");
        std::abort();
    }
    THEROLE = nullptr;
    player.reset();
    THEROLE = nullptr;
}

// The live objects of each state as a client of it holds them: a client that
// joined the state, kept for the whole run and never ticked. A client that
// joins the state later holds the same objects under the same UIDs; the
// message builder names them and copies their states.
class StateView {
public:
    static const StateView& of(size_t index) {
        static std::vector<std::unique_ptr<StateView>> views(gameStates().size());
        if (!views[index]) views[index].reset(new StateView(serverStates()[index]));
        return *views[index];
    }

    // Builds the message from the recipe, this view's client current. When
    // the plain input is written (FuzzMode.h), its calls are shown as well.
    void build(Recipe& recipe, Sender sender, BuiltMessage& message) const {
        THEROLE = _client.get();
        std::string log;
        const Observer observe = [&](const Packet& begun) {
            // A fault that the message so far makes on the observing
            // receiver stops the run there: its commands are shown first.
            if (!log.empty()) std::fprintf(stderr, "The message so far:\n%s", log.c_str());
            std::vector<NewObject> made = madeBy(begun, sender);
            THEROLE = _client.get();
            return made;
        };
        buildMessage(recipe, objects, sender, message, writesPlainInput() ? &log : nullptr,
                     observe);
        THEROLE = nullptr;
        if (!log.empty()) std::fprintf(stderr, "The message built:\n%s", log.c_str());
    }

    NetRole& client() const { return *_client; }

private:
    explicit StateView(const ServerState& state)
        : _state(state), _client(joinState(state)), objects(*_client) {}

    // The registered objects that a receiver of the state holds after the
    // message and that the state does not, in UID order: a client that
    // joins the state afresh executes a server's message; a server started
    // from it, the first client's. Neither plays a frame.
    std::vector<NewObject> madeBy(const Packet& begun, Sender sender) const {
        std::unique_ptr<Packet> message = messageOf(begun.data(), begun.getLength());
        std::vector<NewObject> made;
        auto collect = [&](NetRole& role) {
            THEROLE = &role;
            role.processPacket(*message);
            for (const auto& entry : role.objectMap) {
                if (!objects.find(entry.first))
                    made.push_back({entry.first, entry.second->getClass()});
            }
            THEROLE = nullptr;
        };
        if (sender == Sender::SERVER) {
            std::unique_ptr<MyClient> client = joinState(_state);
            collect(*client);
            client.reset();
        } else {
            std::unique_ptr<MyServer> server = startFromState(_state);
            message->node = server->findNode(_state.clientHostUID);
            collect(*server);
            server.reset();
        }
        THEROLE = nullptr;
        std::sort(made.begin(), made.end(),
                  [](const NewObject& a, const NewObject& b) { return a.uid < b.uid; });
        return made;
    }

    const ServerState& _state;
    std::unique_ptr<MyClient> _client;

public:
    const StateObjects objects;
};

}  // namespace fuzzgame
