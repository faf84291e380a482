// The floods that the game's fuzz targets build from short inputs: a call of
// a recipe written as many times as the largest message holds, and a plain
// message written again after itself up to that size. Each is a client's
// chat lines, which make the server send more than they take; the server
// refuses the message once the lines pass the client's share of its packet,
// and drops the client.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "FuzzStates.h"
#include "MessageBuilder.h"
#include "ReadyStates.h"
#include "RecipeMutator.h"

// The byte-wise half of a plain mutation is libFuzzer's, which this program
// does not link.
extern "C" size_t LLVMFuzzerMutate(uint8_t*, size_t size, size_t) {
    return size;
}

namespace {

using namespace fuzzgame;

// The first state of the targets, made once for the program.
const ServerState& firstState() {
    static const ServerState state = makeServerState(gameStates().front());
    return state;
}

// The class of the message's first command, a call.
std::string firstCallOf(const Packet& message) {
    std::unique_ptr<Packet> copy = messageOf(message.data(), size_t(message.getLength()));
    uint8_t code = 0;
    copy->doBits(code, 2);
    RuntimeClass* callClass = nullptr;
    copy->doClassID(callClass);
    return code == NetRole::RPCCALL && callClass
               ? typeName(*std::unique_ptr<RPC>(static_cast<RPC*>(callClass->create())))
               : std::string();
}

// Whether a server started from the state refuses the message from its first
// client and drops that client.
bool dropsItsSender(const Packet& built) {
    std::unique_ptr<Packet> message = messageOf(built.data(), size_t(built.getLength()));
    std::unique_ptr<MeasuredServer> server = startFromState(firstState());
    message->node = server->findNode(firstState().clientHostUID);
    const int nodes = server->getNodeCount();
    THEROLE = server.get();
    const bool bTaken = server->processPacket(*message);
    const int kept = server->getNodeCount();
    THEROLE = nullptr;
    server.reset();
    return !bTaken && kept == nodes - 1;
}

class FloodsTest : public testing::Test {
protected:
    void SetUp() override {
        LoadedGame::instance();
        client = joinState(firstState());
    }
    void TearDown() override {
        THEROLE = nullptr;
        client.reset();
    }

    std::unique_ptr<MeasuredClient> client;
};

// One command of a recipe, a call that a client may make with every choice
// at zero but the call's, and its last byte at the largest repeat: the call
// of those a client may make that is the chat line fills the largest message.
TEST_F(FloodsTest, ARecipesCallRepeatsToTheLargestMessage) {
    const StateObjects objects(*client);
    BuiltMessage message(kBuiltMessageCapacity);
    for (uint8_t call = 0; call < 8 && firstCallOf(message) != "PlayerInfoSendChatMessageCall";
         ++call) {
        uint8_t recipe[1 + kCommandBytes] = {0, 1};
        recipe[8] = call;
        recipe[kCommandBytes] = 0xFF;
        Recipe read(recipe, sizeof recipe);
        message.reset();
        THEROLE = client.get();
        buildMessage(read, objects, Sender::CLIENT, message);
        THEROLE = nullptr;
    }
    ASSERT_EQ("PlayerInfoSendChatMessageCall", firstCallOf(message));
    EXPECT_GT(message.getLength(), Node::MAX_MESSAGE_BYTES - 16);
    EXPECT_TRUE(carriedByTheLink(message));
    EXPECT_TRUE(dropsItsSender(message));
}

// The client's four chat lines of one message, written again after
// themselves as the plain mutation does with a whole message: a message of
// chat lines up to the largest size.
TEST_F(FloodsTest, APlainMessageRepeatsToTheLargestMessage) {
    THEROLE = client.get();
    client->clearCommands();
    PlayerInfo* player = GameRoles::rootOf(*client)->findPlayerInfoByHostUID(client->hostUID);
    for (const char* line : {"hello", "wait", "go left", "gg"}) player->sendChatMessage(line);
    THEROLE = nullptr;
    const size_t length = size_t(client->commandPacket.getLength());
    std::vector<uint8_t> input(1 + Node::MAX_MESSAGE_BYTES);
    std::memcpy(input.data() + 1, client->commandPacket.data(), length);
    const size_t copies = Node::MAX_MESSAGE_BYTES / length - 1;
    const size_t size = repeatAfter(input.data(), 1 + length, 1, length, copies);
    EXPECT_GT(size, input.size() - length);
    EXPECT_TRUE(dropsItsSender(*messageOf(input.data() + 1, size - 1)));
}

}  // namespace
