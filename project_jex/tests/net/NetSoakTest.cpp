#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "support/NetWorld.h"

namespace {

struct SoakCase {
    const char* label;
    bool emulated;
    double lossRate;
    double jitter;
};

void PrintTo(const SoakCase& soak, std::ostream* out) {
    *out << soak.label;
}

// A server and a client exchange messages tick by tick: every 0.05 s of an
// accelerated clock each side services its host and sends two messages to the
// other. The server's first message is random, 0 to 5,000 bytes, while
// little is unacknowledged, and empty otherwise. A peer asks for one missing
// datagram per message it sends, so with 30 % loss each way one message per
// tick recovers barely faster than datagrams go missing, and a long unlucky
// run stalls a node past its time-out; two keep well ahead. Every message
// must arrive once, intact and in order.
class NetSoakTest : public ::testing::TestWithParam<SoakCase> {
protected:
    static constexpr int MESSAGES = 2000;
    static constexpr double TICK = 0.05;
    // New messages wait while this many datagrams are unacknowledged.
    static constexpr int UNACKED_LIMIT = 24;
    static constexpr int MESSAGES_PER_TICK = 2;

    void SetUp() override {
        world.network.bEmulateLocalhost = GetParam().emulated;
        std::srand(12345);
        server = makeHost(true);
        client = makeHost(false);
        for (NetHost* host :
             {static_cast<NetHost*>(server.get()), static_cast<NetHost*>(client.get())}) {
            host->connection->lossRate = GetParam().lossRate;
            host->connection->jitter = GetParam().jitter;
        }
        for (int attempt = 0; attempt < 1000 && client->getNodeCount() == 0; ++attempt) {
            client->sendConnect(addressOf(*server));
            tick();
        }
        ASSERT_EQ(client->getNodeCount(), 1);
        ASSERT_EQ(server->getNodeCount(), 1);
    }

    void tick() {
        NetWorld::advance(TICK);
        server->service();
        client->service();
    }

    std::vector<uint8_t> randomMessage() {
        std::uniform_int_distribution<int> size(0, 5000);
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<uint8_t> bytes(size(random));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
        return bytes;
    }

    NetWorld world;
    int randomSent = 0;
    std::mt19937 random{2024};
    std::unique_ptr<RecordingHost> server;
    std::unique_ptr<RecordingHost> client;
};

TEST_P(NetSoakTest, EveryMessageArrivesIntactAndInOrder) {
    const int maxTicks = 100000;
    std::vector<std::vector<uint8_t>> sent;
    size_t expected = 0;
    int ticks = 0;
    client->messages.clear();
    while (client->messages.size() < expected || expected == 0) {
        Node* toClient = server->firstNode();
        Node* toServer = client->firstNode();
        ASSERT_NE(toClient, nullptr) << "the server dropped the client at tick " << ticks;
        ASSERT_NE(toServer, nullptr) << "the client dropped the server at tick " << ticks;
        ASSERT_LT(ticks, maxTicks) << client->messages.size() << " of " << expected;
        for (int i = 0; i < MESSAGES_PER_TICK; ++i) {
            const bool room = toClient->outQunacked.countChildren() < UNACKED_LIMIT;
            if (i == 0 && expected == 0 && room) {
                sent.push_back(randomMessage());
                if (++randomSent == MESSAGES) expected = sent.size();
            } else {
                sent.emplace_back();
            }
            server->sendPacketToNode(*messageOf(sent.back()), toClient);
            client->sendPacketToNode(*messageOf({}), toServer);
        }
        tick();
        ++ticks;
    }
    for (size_t i = 0; i < expected; ++i) {
        ASSERT_TRUE(client->messages[i] == sent[i]) << "message " << i;
    }
    if (GetParam().lossRate > 0) {
        EXPECT_GT(server->connection->statsTotal.resends, 0);
        EXPECT_GT(client->connection->statsTotal.packetsLost, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, NetSoakTest,
                         ::testing::Values(SoakCase{"emulated", true, 0.3, 0.12},
                                           SoakCase{"udp", false, 0.3, 0.12},
                                           SoakCase{"udpClean", false, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
