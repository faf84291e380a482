// Plays a hostile client to the game's server: real clients join a LAN game
// and play it to a state of the table of FuzzStates.h, which the input's
// first byte picks; then the server executes the rest of the input as one
// message from the first client's node and plays on for a few frames. The
// server takes from a client only the calls a client may make, on what the
// client owns; anything else drops the message (and the client, with its
// ship, weapon and missiles) with a log line, and the server's game goes on
// without a fatal error, an assertion or undefined behaviour.
//
// The server cannot be copied, so every input plays its state from the
// session's start again: an input costs the frames of its state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzGame.h"
#include "FuzzStates.h"

namespace {

using namespace fuzzgame;

// Frames the session plays after the message.
constexpr int kFramesAfter = 8;

}  // namespace

// The program's resources load once, before the first input and outside its
// time limit: on a busy machine they take longer than an input may. The
// states are checked where fuzz_game_client makes them, from the same play.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadedGame::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const int objects = game.countObjects();
    const GameState& recipe = gameStates()[takeStatePick(data, size)];
    {
        Session session(recipe.players);
        StatePlay play(session);
        recipe.play(play);
        std::unique_ptr<Packet> message = messageOf(data, size);
        message->node = session.clientNode();
        if (!message->node) {
            std::fprintf(stderr, "The first client has no node on the server.\n");
            std::abort();
        }
        THEROLE = session.server.get();
        session.server->processPacket(*message);
        THEROLE = nullptr;
        for (int i = 0; i < kFramesAfter; ++i) session.frame();
    }
    game.checkObjectsLeft(objects);
    return 0;
}
