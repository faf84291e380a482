// Plays a hostile server to the game's client: the client joins a running
// LAN game from the whole state of a real server, then executes a message
// from the server and plays on for a few frames. The input's first byte
// picks the server's state from the table of FuzzStates.h (a wave of
// chickens laying eggs, weapons firing, missiles in flight, bosses with
// their parts, a story scene, two and four players), the client standing in
// for the server's first player; the rest of the input is the message, or
// with ZRK_FUZZ_CALLS=1 the recipe of a message of the game's own calls
// (FuzzMode.h). Whatever the server sends, the client's program goes on: a
// message it cannot take is dropped with a log line, never a fatal error, an
// assertion or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzStates.h"
#include "ReadyStates.h"
#include "RecipeMutator.h"

using namespace fuzzgame;

// The program's resources load and the servers' states are made once, before
// the first input and outside its time limit: on a busy machine they take
// longer than an input may. A client joins each state once, and holds what
// the state was made for.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadedGame& game = LoadedGame::instance();
    const BasicLink* newest = game.newestObject();
    const std::vector<ServerState>& states = serverStates();
    for (size_t i = 0; i < states.size(); ++i) {
        std::unique_ptr<MeasuredClient> client = joinState(states[i]);
        checkHoldings(gameStates()[i], *client);
        playMessages(std::move(client), {}, kClientFramesAfter);
    }
    game.checkObjectsLeft(newest);
    if (buildsCalls()) {
        for (size_t i = 0; i < states.size(); ++i) StateView::of(i);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const size_t index = takeStatePick(data, size);
    // The message is an engine object of its own, made before the newest
    // object is taken.
    std::unique_ptr<Packet> message;
    if (buildsCalls()) {
        auto built = std::make_unique<BuiltMessage>(kBuiltMessageCapacity);
        Recipe recipe(data, size);
        StateView::of(index).build(recipe, Sender::SERVER, *built);
        if (!carriedByTheLink(*built)) return 0;
        message = std::move(built);
        writePlainInput(index, *message);
        message->rewindToRead();
    } else {
        message = messageOf(data, size);
    }
    const BasicLink* newest = game.newestObject();
    playMessages(joinState(serverStates()[index]), {message.get()}, kClientFramesAfter);
    game.checkObjectsLeft(newest);
    return 0;
}
