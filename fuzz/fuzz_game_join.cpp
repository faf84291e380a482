// Plays a hostile server to a client that joins its game: the join (the
// whole state a server greets a new client with) and the messages that come
// with it, which the client runs in the frame that takes it into play, as
// the game runs the queued messages of the server's accept. The client then
// starts its recording, as every game but a playback does on entering play,
// plays a few frames and goes; a client plays the recording back (JoinBuilder.h,
// ReadyStates.h). The input's first byte picks the state of FuzzStates.h
// whose first player the client stands for. Plainly, the rest is the
// messages, each its length in four bytes (little-endian) and its bytes, the
// join first. With ZRK_FUZZ_CALLS=1 it is a recipe: the changes to the
// state's own join (values of its spawns and states at edge values or at
// another value of the join, floods of objects of one class up to the bound
// on engine objects and past it, chains of plain objects down to the depth
// bound and past it), then a message of the game's calls and creations as
// fuzz_game_client builds one; between the two comes the server's greeting,
// the joining player's record as the game's server makes it. Whatever the
// server sends, the client goes on: a join or message it cannot take is
// dropped with a log line, and its recording is written whole, or not at all
// when the state it holds is more than a recording holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "FuzzMode.h"
#include "FuzzStates.h"
#include "JoinBuilder.h"
#include "ReadyStates.h"
#include "RecipeMutator.h"

using namespace fuzzgame;

namespace {

// The messages of a plain input, each as long as its length says, at most
// what the link carries in one message and what the input still holds.
std::vector<std::unique_ptr<Packet>> plainMessages(const uint8_t* data, size_t size) {
    std::vector<std::unique_ptr<Packet>> messages;
    while (size >= 4) {
        const uint32_t stated = uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        data += 4;
        size -= 4;
        const size_t length = std::min<size_t>({stated, size, size_t(Node::MAX_MESSAGE_BYTES)});
        messages.push_back(messageOf(data, length));
        data += length;
        size -= length;
    }
    return messages;
}

// The join with the recipe's changes, the server's greeting of the joining
// player, and the message after them.
std::vector<std::unique_ptr<Packet>> builtMessages(size_t index, const uint8_t* data, size_t size) {
    Recipe recipe(data, size);
    Recipe joinRecipe = recipe.window(kJoinRecipeBytes);
    const JoinView& join = JoinView::of(index);
    const JoinChanges changes = readJoinChanges(joinRecipe, join);
    auto joinMessage = std::make_unique<BuiltMessage>(Node::MAX_MESSAGE_BYTES);
    join.write(changes, *joinMessage);
    std::unique_ptr<BuiltMessage> greeting = greetingOf(join.state());
    auto message = std::make_unique<BuiltMessage>(kBuiltMessageCapacity);
    join.state().build(recipe, Sender::SERVER, *message);
    writePlainMessages(index, {joinMessage.get(), greeting.get(), message.get()});
    std::vector<std::unique_ptr<Packet>> messages;
    messages.push_back(std::move(joinMessage));
    messages.push_back(std::move(greeting));
    messages.push_back(std::move(message));
    for (auto& built : messages) built->rewindToRead();
    return messages;
}

}  // namespace

// As fuzz_game_client, the resources load and the states are made before the
// first input; with recipes, each state's join is listed value by value too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    recipeHead = 1 + kJoinRecipeBytes;
    LoadedGame& game = LoadedGame::instance();
    const BasicLink* newest = game.newestObject();
    serverStates();
    game.checkObjectsLeft(newest);
    if (buildsCalls()) {
        for (size_t i = 0; i < gameStates().size(); ++i) JoinView::of(i);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedGame& game = LoadedGame::instance();
    const size_t index = takeStatePick(data, size);
    std::vector<std::unique_ptr<Packet>> messages =
        buildsCalls() ? builtMessages(index, data, size) : plainMessages(data, size);
    for (const auto& message : messages) {
        if (!carriedByTheLink(*message)) return 0;
    }
    std::vector<Packet*> played;
    for (auto& message : messages) played.push_back(message.get());
    const BasicLink* newest = game.newestObject();
    playJoin(serverStates()[index], played, kClientFramesAfter);
    game.checkObjectsLeft(newest);
    return 0;
}
