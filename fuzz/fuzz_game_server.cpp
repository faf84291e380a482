// Plays a hostile client to the game's server: real clients join a LAN game
// and play it to a state of the table of FuzzStates.h, which the input's
// first byte picks; a server starts its session again from that state's
// snapshot, with a node for each client, executes the rest of the input as
// one message from the first client's node and plays on for a few frames.
// The server takes from a client only the calls a client may make, on what
// the client owns; anything else drops the message (and the client, with
// its ship, weapon and missiles) with a log line, and the server's game goes
// on without a fatal error, an assertion or undefined behaviour. With
// ZRK_FUZZ_CALLS=1 the rest of the input is the recipe of a message of the
// game's own calls (FuzzMode.h), those a client may make and those it may
// not.
//
// The states are played once, before the first input: each input starts a
// server from the snapshot, as the engine resumes a session, which holds
// every object and its state as the played server held them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzStates.h"
#include "ReadyStates.h"
#include "RecipeMutator.h"

using namespace fuzzgame;

// The program's resources load and the states are made once, before the
// first input and outside its time limit: on a busy machine they take longer
// than an input may. fuzz_game_client checks what the states hold; the
// builder names the objects of each state as a client joined to it holds
// them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadedGame::instance();
    serverStates();
    if (buildsCalls()) {
        for (size_t i = 0; i < gameStates().size(); ++i) StateView::of(i);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const size_t index = takeStatePick(data, size);
    const ServerState& state = serverStates()[index];
    // The message is an engine object of its own, made before the newest
    // object is taken.
    std::unique_ptr<Packet> message;
    if (buildsCalls()) {
        auto built = std::make_unique<BuiltMessage>(kBuiltMessageCapacity);
        Recipe calls(data, size);
        StateView::of(index).build(calls, Sender::CLIENT, *built);
        if (!carriedByTheLink(*built)) return 0;
        message = std::move(built);
        writePlainInput(index, *message);
        message->rewindToRead();
    } else {
        message = messageOf(data, size);
    }
    const BasicLink* newest = game.newestObject();
    playServerMessage(state, *message, kServerFramesAfter, kServerMostFramesAfter);
    game.checkObjectsLeft(newest);
    return 0;
}
