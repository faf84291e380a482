#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/NetWorld.h"

namespace {

// A server with two clients over the emulated link: an honest one whose
// link loses 30 % of the datagrams each way with up to 0.12 s of jitter, and
// a hostile one that keeps to the handshake and then breaks one rule of the
// data link. Every 0.05 s of the test clock each side sends what a role
// would: the server two messages to each client, the clients two each back.
class HostilePeerTest : public ::testing::Test {
protected:
    static constexpr double TICK = 0.05;
    static constexpr int MESSAGES_PER_TICK = 2;

    void SetUp() override {
        std::srand(4242);
        server = makeHost(true);
        server->maxNodes = 2;
        honest = makeHost(false, "Honest");
        hostile = makeHost(false, "Mallory");
        for (NetHost* host :
             {static_cast<NetHost*>(server.get()), static_cast<NetHost*>(honest.get())}) {
            host->connection->lossRate = 0.3;
            host->connection->jitter = 0.12;
        }
        for (RecordingHost* client : {honest.get(), hostile.get()}) {
            for (int attempt = 0; attempt < 1000 && client->getNodeCount() == 0; ++attempt) {
                client->sendConnect(addressOf(*server));
                tick();
            }
            ASSERT_EQ(client->getNodeCount(), 1);
        }
        ASSERT_EQ(server->getNodeCount(), 2);
        hostileAddress = addressOf(*hostile);
    }

    void tick() {
        NetWorld::advance(TICK);
        server->service();
        honest->service();
        hostile->service();
    }

    // The server's node for the client, or null once it was dropped.
    Node* serverNodeOf(const NetAddress& client) const { return server->findNodeByAddress(client); }

    // The honest exchange of one tick; the messages to the honest client are
    // numbered so that their order can be checked.
    void exchange() {
        Node* toHonest = serverNodeOf(addressOf(*honest));
        Node* toServer = honest->firstNode();
        ASSERT_NE(toHonest, nullptr) << "the server dropped the honest client";
        ASSERT_NE(toServer, nullptr) << "the honest client dropped the server";
        for (int i = 0; i < MESSAGES_PER_TICK; ++i) {
            sent.push_back(std::vector<uint8_t>(300, static_cast<uint8_t>(sent.size())));
            server->sendPacketToNode(*messageOf(sent.back()), toHonest);
            if (Node* toHostile = serverNodeOf(hostileAddress)) {
                server->sendPacketToNode(*messageOf({}), toHostile);
            }
            honest->sendPacketToNode(*messageOf({}), toServer);
        }
    }

    // The honest client got a prefix of what was sent to it, in order and
    // intact, and most of it.
    void expectHonestLinkKept() {
        ASSERT_NE(serverNodeOf(addressOf(*honest)), nullptr);
        ASSERT_EQ(honest->getNodeCount(), 1);
        ASSERT_LE(honest->messages.size(), sent.size());
        EXPECT_GT(honest->messages.size(), sent.size() / 2);
        for (size_t i = 0; i < honest->messages.size(); ++i) {
            ASSERT_TRUE(honest->messages[i] == sent[i]) << "message " << i;
        }
    }

    // A data datagram as a host writes one: the sender's UID, the sequence,
    // the acknowledgement and one chunk with its CRC-32.
    std::unique_ptr<Packet> dataDatagram(int sequence, uint32_t ack,
                                         const std::vector<uint8_t>& chunk) const {
        Packet bytes(Packet::NETWORK, static_cast<int>(chunk.size()));
        bytes.doBytes(const_cast<uint8_t*>(chunk.data()), static_cast<int>(chunk.size()));
        auto datagram = std::make_unique<Packet>(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        uint32_t uid = hostile->hostUID;
        datagram->doWord(uid);
        datagram->sequence = sequence;
        datagram->bMoreFragments = true;
        datagram->doHeader();
        datagram->doUInt(ack);
        uint8_t kind = 1;
        datagram->doBit(kind, 0);
        uint32_t length = static_cast<uint32_t>(chunk.size());
        datagram->doUInt(length);
        uint32_t crc = bytes.crc32(0, -1);
        datagram->doWord(crc);
        bytes.appendTo(*datagram);
        return datagram;
    }

    NetWorld world;
    std::unique_ptr<RecordingHost> server;
    std::unique_ptr<RecordingHost> honest;
    std::unique_ptr<RecordingHost> hostile;
    NetAddress hostileAddress;
    std::vector<std::vector<uint8_t>> sent;
};

// The hostile client sends chunks of 60,000 bytes far ahead of what the
// server has received in order, each within the sequence window, so that
// none can ever become contiguous: without a bound a node would pin over
// 200 MB this way. It goes long before silence or deafness would drop it.
TEST_F(HostilePeerTest, ChunksHeldOutOfOrderPastTheBoundDropTheNode) {
    const std::vector<uint8_t> chunk(60000, 0xAB);
    int sequence = NetHost::SEQUENCE_WINDOW / 2;
    const double start = NetWorld::now();
    double dropped = 0.0;
    int64_t mostHeld = 0;
    for (int t = 0; t < 200; ++t) {
        exchange();
        if (serverNodeOf(hostileAddress)) {
            for (int i = 0; i < 4; ++i) {
                hostile->connection->sendRaw(dataDatagram(++sequence, 0, chunk).get(),
                                             addressOf(*server));
            }
        }
        tick();
        if (Node* node = serverNodeOf(hostileAddress)) {
            mostHeld = std::max(mostHeld, node->arrivedBytes);
        } else if (dropped == 0.0) {
            dropped = NetWorld::now();
        }
    }
    ASSERT_GT(dropped, 0.0) << "the flooding client was never dropped";
    EXPECT_LT(dropped - start, 2.0);
    EXPECT_EQ(server->disconnects, 1);
    EXPECT_LE(mostHeld, Node::MAX_OUT_OF_ORDER_BYTES);
    expectHonestLinkKept();
}

// The hostile client keeps its own stream flowing in order, resends what the
// server asks for, and so is never silent, but it acknowledges nothing: what
// the server sends it would wait for ever.
TEST_F(HostilePeerTest, NodeThatNeverAcknowledgesIsDroppedAtTheTimeOut) {
    Node* toServer = hostile->firstNode();
    const double start = NetWorld::now();
    double dropped = 0.0;
    double longestSilence = 0.0;
    for (int t = 0; t < 200 && dropped == 0.0; ++t) {
        exchange();
        for (int i = 0; i < MESSAGES_PER_TICK; ++i) {
            std::unique_ptr<Packet> datagram = dataDatagram(++toServer->sequenceOut, 0, {});
            hostile->connection->sendRaw(datagram.get(), addressOf(*server));
            toServer->appendUnacked(datagram.release());
        }
        tick();
        if (Node* node = serverNodeOf(hostileAddress)) {
            longestSilence = std::max(longestSilence, NetWorld::now() - node->lastHeard);
        } else {
            dropped = NetWorld::now();
        }
    }
    ASSERT_GT(dropped, 0.0) << "the deaf client was never dropped";
    EXPECT_EQ(server->disconnects, 1);
    EXPECT_LT(longestSilence, server->nodeTimeout) << "dropped for silence, not deafness";
    EXPECT_GT(dropped - start, server->nodeTimeout);
    EXPECT_LT(dropped - start, server->nodeTimeout + 2 * TICK);
    for (int t = 0; t < 100; ++t) {
        exchange();
        tick();
    }
    expectHonestLinkKept();
}

}  // namespace
