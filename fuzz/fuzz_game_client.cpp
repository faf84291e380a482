// Plays a hostile server to the game's client: the client joins a running
// LAN game from the whole state of a real server, then executes a message
// from the server and plays on for a few frames. The input's first byte
// picks the server's state from the table of FuzzStates.h (a wave of
// chickens laying eggs, weapons firing, missiles in flight, bosses with
// their parts, a story scene, two and four players), the client standing in
// for the server's first player; the rest of the input is the message.
// Whatever the server sends, the client's program goes on: a message it
// cannot take is dropped with a log line, never a fatal error, an assertion
// or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "FuzzStates.h"

namespace {

using namespace fuzzgame;

// Frames the client plays after the message.
constexpr int kFramesAfter = 8;

// The whole state of a server whose game runs, the host UID of the client
// it was made for, so that the fuzzed client holds the same ship, and the
// clock the state was taken at.
struct ServerState {
    std::vector<uint8_t> bytes;
    uint32_t clientHostUID = 0;
    LoadedGame::Clock clock{};
};

ServerState makeState(const GameState& recipe) {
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
    return made;
}

// The states in the table's order, made once.
const std::vector<ServerState>& serverStates() {
    static const std::vector<ServerState> states = [] {
        std::vector<ServerState> made;
        for (const GameState& recipe : gameStates()) made.push_back(makeState(recipe));
        return made;
    }();
    return states;
}

// The client joins the game from the state, executes the message and plays
// on. Before the message, check (when given) sees what the client holds.
void playClient(const GameState& recipe, const ServerState& state, const uint8_t* data, size_t size,
                bool bCheck) {
    LoadedGame& game = LoadedGame::instance();
    game.setClock(state.clock);
    std::srand(kRandomSeed);
    auto client = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
    Session::attach(*client);
    client->hostUID = state.clientHostUID;
    // The server is there already: the client never asks to connect.
    client->nextConnectTime = 1.0e9;
    THEROLE = client.get();
    std::unique_ptr<Packet> join = messageOf(state.bytes.data(), state.bytes.size());
    if (!client->processPacket(*join)) std::abort();
    THEROLE = nullptr;
    if (bCheck) checkHoldings(recipe, *client);
    std::unique_ptr<Packet> message = messageOf(data, size);
    THEROLE = client.get();
    client->processPacket(*message);
    for (int i = 0; i < kFramesAfter; ++i) {
        game.advanceClock();
        Session::finishStoryScenes(*client);
        client->tick(game.time, kFrame);
    }
    THEROLE = nullptr;
    client.reset();
    THEROLE = nullptr;
}

}  // namespace

// The program's resources load and the servers' states are made once, before
// the first input and outside its time limit: on a busy machine they take
// longer than an input may. A client joins each state once, and holds what
// the state was made for.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadedGame& game = LoadedGame::instance();
    const int objects = game.countObjects();
    const std::vector<ServerState>& states = serverStates();
    for (size_t i = 0; i < states.size(); ++i)
        playClient(gameStates()[i], states[i], nullptr, 0, true);
    game.checkObjectsLeft(objects);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const int objects = game.countObjects();
    const size_t index = takeStatePick(data, size);
    playClient(gameStates()[index], serverStates()[index], data, size, false);
    game.checkObjectsLeft(objects);
    return 0;
}
