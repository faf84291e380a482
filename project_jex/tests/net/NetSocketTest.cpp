#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/NetAddress.h"
#include "support/FatalReport.h"
#include "support/NetWorld.h"

namespace {

class NetSocketTest : public ::testing::Test {
protected:
    void SetUp() override { world.network.bEmulateLocalhost = false; }

    std::unique_ptr<NetConnection> open(uint32_t ip = NetAddress::LOOPBACK) {
        return std::make_unique<NetConnection>(NetAddress(ip, 0));
    }

    // Waits briefly for the loopback datagram; the socket never blocks.
    bool receive(NetConnection& connection) {
        for (int i = 0; i < 1000; ++i) {
            if (connection.receivePacket(received)) return true;
            sleepMs(1);
        }
        return false;
    }

    NetWorld world;
    Packet received{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
};

TEST_F(NetSocketTest, RealSocketTakesThePortTheSystemChose) {
    auto a = open();
    EXPECT_FALSE(a->bEmulated);
    EXPECT_NE(a->address.getPort(), 0);
    EXPECT_EQ(a->address.getIP(), NetAddress::LOOPBACK);
    EXPECT_FALSE(a->receivePacket(received));
}

TEST_F(NetSocketTest, AnyInterfaceIsRealEvenWithEmulation) {
    world.network.bEmulateLocalhost = true;
    auto a = open(0);
    EXPECT_FALSE(a->bEmulated);
    EXPECT_NE(a->address.getPort(), 0);
}

TEST_F(NetSocketTest, DatagramsTravelWithTheirSenderAddress) {
    auto a = open();
    auto b = open();
    for (const std::string& text : {std::string("hello"), std::string()}) {
        auto packet = messageOf(std::vector<uint8_t>(text.begin(), text.end()));
        a->sendRaw(packet.get(), b->address);
        ASSERT_TRUE(receive(*b));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(received.data()), received.getLength()),
                  text);
        EXPECT_EQ(received.address.toString().str(), a->address.toString().str());
    }
    EXPECT_EQ(b->getCurrentStats()->bytesIn, 5 + 2 * 28);
}

TEST_F(NetSocketTest, FailedSendIsStillCounted) {
    auto a = open();
    auto b = open();
    Packet huge(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    std::vector<uint8_t> bytes(Packet::DEFAULT_CAPACITY);
    huge.doBytes(bytes.data(), Packet::DEFAULT_CAPACITY);
    a->sendRaw(&huge, b->address);
    EXPECT_EQ(a->getCurrentStats()->packetsOut, 1);
    EXPECT_EQ(a->getCurrentStats()->payloadOut, Packet::DEFAULT_CAPACITY);
}

TEST_F(NetSocketTest, HandshakeAndDataOverRealUdp) {
    auto server = makeHost(true);
    auto client = makeHost(false);
    client->sendConnect(addressOf(*server));
    for (int i = 0; i < 1000 && client->getNodeCount() == 0; ++i) {
        sleepMs(1);
        server->service();
        client->service();
    }
    ASSERT_EQ(client->getNodeCount(), 1);
    const std::vector<uint8_t> bytes(3000, 0x5A);
    server->broadcastPacket(*messageOf(bytes));
    for (int i = 0; i < 1000 && client->messages.empty(); ++i) {
        sleepMs(1);
        client->service();
    }
    EXPECT_EQ(client->messages, std::vector<std::vector<uint8_t>>{bytes});
}

// Binding an address that is in use is a local set-up fault: the program
// ends with the call that failed.
TEST_F(NetSocketTest, BindFailureIsFatal) {
    auto a = open();
    NetAddress taken = a->address;
    EXPECT_FATAL(NetConnection{taken},
                 "Statement: bind\\(wsaSocket,address.getSockAddr\\(\\),sizeofSockAddr\\)\n "
                 "Function: NetConnection\\(\\)");
}

// A port that another program took is no fault of this one: binding where
// that can happen gives no connection, and the program goes on; once the
// port is free again it binds as usual.
TEST_F(NetSocketTest, BindingATakenPortIfFreeGivesNothingAndGoesOn) {
    auto holder = open(0);
    EXPECT_EQ(nullptr, NetConnection::bindIfFree(NetAddress(0u, holder->address.getPort())));

    const uint16_t port = holder->address.getPort();
    holder.reset();
    std::unique_ptr<NetConnection> again(NetConnection::bindIfFree(NetAddress(0u, port)));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(port, again->address.getPort());
    auto packet = messageOf(std::vector<uint8_t>{1, 2, 3});
    auto sender = open();
    sender->sendRaw(packet.get(), NetAddress(NetAddress::LOOPBACK, port));
    EXPECT_TRUE(receive(*again));
}

struct LookupCase {
    const char* text;
    const char* expected;
};

TEST(NetAddressLookup, NamesResolveOrFallBackToLoopbackPortZero) {
    const LookupCase cases[] = {
        {"127.0.0.1:80", "127.0.0.1:80"},
        {"nothing.invalid:23006", "127.0.0.1:0"},
        {"a:b:c", nullptr},
    };
    for (const LookupCase& c : cases) {
        NetAddress address{UString(c.text)};
        if (c.expected) {
            EXPECT_EQ(address.toString().str(), c.expected) << c.text;
        } else {
            EXPECT_EQ(address.getPort(), 0) << c.text;
        }
    }
}

}  // namespace
