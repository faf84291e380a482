// Plays a hostile server to the game's client: the client joins a running
// LAN game from the whole state of a real server (its ship, the wave of
// chickens, the game controller), then executes the input as one message
// from the server and plays on for a few frames. Whatever the server sends,
// the client's program goes on: a message it cannot take is dropped with a
// log line, never a fatal error, an assertion or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzGame.h"

namespace {

using namespace fuzzgame;

// Frames of the campaign before the state is taken: the opening has ended
// and the first wave flies.
constexpr int kFramesBeforeState = 400;
// Frames the client plays after the message.
constexpr int kFramesAfter = 8;

// The whole state of a server whose game runs, and the host UID of the
// client it was made for, so that the fuzzed client holds the same ship.
struct ServerState {
    std::vector<uint8_t> bytes;
    uint32_t clientHostUID = 0;
};

const ServerState& serverState() {
    static const ServerState state = [] {
        ServerState made;
        Session session;
        for (int i = 0; i < kFramesBeforeState; ++i) session.frame();
        Packet packet(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        THEROLE = session.server.get();
        session.server->writeFullState(&packet);
        THEROLE = nullptr;
        const int size = packet.getLength();
        made.bytes.resize(static_cast<size_t>(size));
        packet.rewindToRead();
        packet.doBytes(made.bytes.data(), size);
        made.clientHostUID = session.client->hostUID;
        return made;
    }();
    return state;
}

}  // namespace

// The program's resources load and the server's state is made once, before
// the first input and outside its time limit: on a busy machine they take
// longer than an input may.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadedGame::instance();
    serverState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const ServerState& state = serverState();
    const int objects = game.countObjects();
    std::srand(kRandomSeed);
    {
        auto client = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
        Session::attach(*client);
        client->hostUID = state.clientHostUID;
        // The server is there already: the client never asks to connect.
        client->nextConnectTime = 1.0e9;
        THEROLE = client.get();
        std::unique_ptr<Packet> join = messageOf(state.bytes.data(), state.bytes.size());
        if (!client->processPacket(*join)) std::abort();
        std::unique_ptr<Packet> message = messageOf(data, size);
        THEROLE = client.get();
        client->processPacket(*message);
        for (int i = 0; i < kFramesAfter; ++i) {
            game.advanceClock();
            Session::finishStoryScenes(*client);
            client->tick(game.time, kFrame);
        }
        THEROLE = nullptr;
    }
    THEROLE = nullptr;
    game.checkObjectsLeft(objects);
    return 0;
}
