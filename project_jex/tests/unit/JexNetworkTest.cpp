/*
 * Checks that JexNetwork takes its settings from the configuration when it is constructed, and
 * that its in-process queue delivers datagrams by destination address. The settings tests install
 * an in-memory ini file as the engine's _config, construct a JexNetwork and look at the object,
 * the file and the static settings classes. The queue tests send and receive text through two
 * helpers that wrap the network of a NetWorld.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/MemoryIniFile.h"
#include "net/JexNetwork.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetAddress.h"
#include "net/WebServerSettings.h"
#include "support/FileFixture.h"
#include "support/InstalledService.h"
#include "support/NetWorld.h"

namespace {

// ---- the setting -----------------------------------------------------------------

class EmulationSettingTest : public FileFixture {
protected:
    // The configuration must be in place before a test constructs a JexNetwork, because the
    // constructor reads the settings and writes the missing ones.
    void SetUp() override {
        FileFixture::SetUp();
        useFileManager(false, false);
        config = std::make_unique<MemoryIniFile>("");
        installedConfig.emplace(engine.engine()._config, *config);
    }
    // installedConfig goes first, since it was given both the engine's _config and *config and
    // must not outlast either.
    void TearDown() override {
        installedConfig.reset();
        FileFixture::TearDown();
    }

    std::unique_ptr<MemoryIniFile> config;
    std::optional<InstalledService<MemoryIniFile>> installedConfig;
};

TEST_F(EmulationSettingTest, MissingKeyGetsTheDefaultWritten) {
    JexNetwork network;
    EXPECT_TRUE(network.bEmulateLocalhost);
    ASSERT_TRUE(config->hasKey("JexNetwork", "bEmulateLocalhost"));
    EXPECT_EQ(config->getString("JexNetwork", "bEmulateLocalhost").str(), "Yes");
}

TEST_F(EmulationSettingTest, StoredValueIsRead) {
    // Letter case matters: "Y" alone is enough for true, while "yes" reads as false. The stored
    // text is left as it was, not rewritten as "Yes" or "No".
    const struct {
        const char* stored;
        bool expected;
    } cases[] = {{"No", false}, {"Yes", true}, {"yes", false}, {"Y", true}};
    for (const auto& c : cases) {
        config->setString("JexNetwork", "bEmulateLocalhost", c.stored);
        JexNetwork network;
        EXPECT_EQ(network.bEmulateLocalhost, c.expected) << c.stored;
        EXPECT_EQ(config->getString("JexNetwork", "bEmulateLocalhost").str(), c.stored);
    }
}

// The web server and the LAN discovery address: defaults written when
// missing, stored values read, a discovery text that is not an address
// ignored.
TEST_F(EmulationSettingTest, ServiceAddressesComeFromTheConfiguration) {
    {
        // Each JexNetwork gets its own block, so that the next one is constructed after the file
        // has changed and reads the new values.
        JexNetwork network;
        EXPECT_EQ(config->getString("JexNetwork", "webServer").str(), "127.0.0.1");
        EXPECT_EQ(config->getString("JexNetwork", "lanDiscoveryAddress").str(),
                  "255.255.255.255:23006");
    }
    config->setString("JexNetwork", "webServer", "127.0.0.1:8080");
    config->setString("JexNetwork", "lanDiscoveryAddress", "127.255.255.255:23099");
    {
        JexNetwork network;
        EXPECT_EQ(WebServerSettings::host().str(), "127.0.0.1:8080");
        EXPECT_EQ(LanDiscoverySettings::address().toString().str(), "127.255.255.255:23099");
    }
    config->setString("JexNetwork", "lanDiscoveryAddress", "broadcast.example:1");
    {
        JexNetwork network;
        // The address from the second block stays in force; a rejected text does not bring back
        // the default.
        EXPECT_EQ(LanDiscoverySettings::address().toString().str(), "127.255.255.255:23099");
    }
    // These settings are static and outlive the test, so the defaults are restored for later tests
    // in the same process.
    WebServerSettings::setHost(WebServerSettings::DEFAULT_HOST);
    LanDiscoverySettings::setAddress(
        NetAddress(LanDiscoverySettings::DEFAULT_IP, LanDiscoverySettings::DEFAULT_PORT));
}

// ---- the in-process queue ------------------------------------------------------------

class EmulatedQueueTest : public ::testing::Test {
protected:
    // The length is passed separately, so the bytes need no terminator and may be empty.
    void queue(const NetAddress& from, const NetAddress& to, const std::string& bytes) {
        world.network.queueEmulatedPacket(from, to, reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int32_t>(bytes.size()));
    }

    // The next datagram for `to` as text, or "none".
    std::string receive(const NetAddress& to, NetAddress* from = nullptr) {
        // Test texts must fit into these 64 bytes, and none may read "none", which would look like
        // an empty queue.
        uint8_t buffer[64];
        int32_t length = -1;
        NetAddress sender;
        if (!world.network.receiveEmulatedPacket(sender, to, buffer, sizeof(buffer), length)) {
            return "none";
        }
        if (from) *from = sender;
        return std::string(reinterpret_cast<char*>(buffer), length);
    }

    NetWorld world;
    const NetAddress p{NetAddress::LOOPBACK, 1};
    const NetAddress q{NetAddress::LOOPBACK, 2};
    const NetAddress r{NetAddress::LOOPBACK, 3};
    const NetAddress s{NetAddress::LOOPBACK, 4};
};

TEST_F(EmulatedQueueTest, EachAddressReceivesItsOwnOldestFirst) {
    queue(p, q, "one");
    queue(p, q, "two");
    queue(p, r, "three");
    // A receive that finds nothing for its address removes nothing, so all three datagrams are
    // still counted.
    EXPECT_EQ(receive(s), "none");
    EXPECT_EQ(world.network.countEmulatedPackets(), 3);
    NetAddress from;
    EXPECT_EQ(receive(q, &from), "one");
    EXPECT_EQ(from.toString().str(), "127.0.0.1:1");
    // The datagram for r can be taken while "two" for q, queued earlier, is still waiting; order
    // only holds per destination.
    EXPECT_EQ(receive(r), "three");
    EXPECT_EQ(receive(q), "two");
    EXPECT_EQ(receive(q), "none");
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

TEST_F(EmulatedQueueTest, PortAndAddressMustBothMatch) {
    // The port is the same as q's, so only the differing address keeps q from receiving this.
    queue(p, NetAddress(0x0A000001u, 2), "other host");
    EXPECT_EQ(receive(q), "none");
    EXPECT_EQ(receive(NetAddress(0x0A000001u, 2)), "other host");
}

TEST_F(EmulatedQueueTest, EmptyDatagramKeepsItsZeroLength) {
    queue(p, q, "");
    uint8_t buffer[4];
    // Starting at -1 shows that the call really stores a length of 0. The true result is what
    // tells an empty datagram from an empty queue.
    int32_t length = -1;
    NetAddress from;
    ASSERT_TRUE(world.network.receiveEmulatedPacket(from, q, buffer, sizeof(buffer), length));
    EXPECT_EQ(length, 0);
}

// A closed connection's port is never handed out again, so what it sent and
// what was sent to it can both go.
TEST_F(EmulatedQueueTest, FlushRemovesWhatTheAddressSentAndWhatItWouldReceive) {
    queue(p, q, "from p");
    queue(q, p, "to p");
    queue(r, s, "unrelated");
    queue(p, r, "from p again");
    // Three of the four datagrams have p as sender or destination and go; only the one from r to s
    // is left.
    world.network.flushEmulatedPackets(p);
    EXPECT_EQ(world.network.countEmulatedPackets(), 1);
    EXPECT_EQ(receive(s), "unrelated");
}

TEST_F(EmulatedQueueTest, PortsAreHandedOutInOrder) {
    EXPECT_EQ(world.network.nextEmulatedPort(), 1);
    EXPECT_EQ(world.network.nextEmulatedPort(), 2);
    EXPECT_EQ(world.network.nextEmulatedPort(), 3);
}

TEST(JexNetwork, ErrorTextIsTheSystemDescription) {
    // The expected text comes from strerror itself, so the test does not depend on the wording of
    // one platform.
    EXPECT_EQ(JexNetwork::errorText(EAGAIN).str(), std::strerror(EAGAIN));
}

}  // namespace
