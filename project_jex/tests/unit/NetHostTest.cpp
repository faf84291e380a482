/*
 * Plays servers and clients against each other in one process: RecordingHost notes connects,
 * refusals, disconnects and messages, and a datagram sent by one host waits in the emulated
 * network until the other's service() reads it. The order of the service() calls is therefore part
 * of each scenario. To lose, cut or damage a datagram, a test takes it off the network itself and
 * feeds bytes to serviceInPacket(). The groups cover the handshake, the numbered and acknowledged
 * data link, and the limits on what a flood of CONNECTs prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/Logger.h"
#include "net/NetAddress.h"
#include "net/SenderLogLimiter.h"
#include "support/NetWorld.h"
#include "support/ScratchFolder.h"

namespace {

// Since 31 is odd, the first 256 bytes all differ, so shifted or swapped fragments show up in a
// comparison; the seed keeps messages apart. Seed 1 gives 1, 32, 63 and so on, modulo 256.
std::vector<uint8_t> patternBytes(int count, int seed) {
    std::vector<uint8_t> bytes(count);
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed);
    return bytes;
}

// A received datagram of these bytes from that address.
std::unique_ptr<Packet> datagramFrom(const NetAddress& from, const std::vector<uint8_t>& bytes) {
    auto datagram = messageOf(bytes);
    // The packet must be turned to reading before a host can parse it; the address then stands for
    // the sender, as after a real receive.
    datagram->rewindToRead();
    datagram->address = from;
    return datagram;
}

void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
    // Lowest byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Builds a control datagram of three words, 12 bytes; the magic word at the start sets it apart
// from a data datagram, which starts with the sender's UID.
std::vector<uint8_t> control(uint32_t command, uint32_t word) {
    std::vector<uint8_t> bytes;
    putWord(bytes, NetHost::CONTROL_MAGIC);
    putWord(bytes, command);
    putWord(bytes, word);
    return bytes;
}

// What a data datagram says about its chunk.
struct Fragment {
    int sequence;
    bool more;
    // The number from the resend request in the datagram; 0 when it carries no request.
    int gap;
    int length;
};

// Walks the fields in wire order: UID, header with sequence and more-fragments flag,
// acknowledgement, then a kind bit. Kind 0 is a resend request whose number comes before the
// chunk, and a second kind bit follows it. The checksum and payload are left unread.
Fragment readFragment(Packet& sent) {
    // Reads from a copy, because the packet is still in the host's queue of unacknowledged
    // datagrams and may be sent again.
    Packet datagram(Packet::NETWORK, sent.getLength());
    sent.appendTo(datagram);
    datagram.rewindToRead();
    uint8_t uid[4];
    datagram.doBytes(uid, 4);
    datagram.doHeader();
    Fragment f{datagram.sequence, datagram.bMoreFragments, 0, 0};
    uint32_t value = 0;
    datagram.doUInt(value);
    uint8_t kind = 0;
    datagram.doBit(kind, 0);
    if (kind == 0) {
        datagram.doUInt(value);
        f.gap = static_cast<int>(value);
        datagram.doBit(kind, 0);
    }
    datagram.doUInt(value);
    f.length = static_cast<int>(value);
    EXPECT_FALSE(datagram.failed());
    return f;
}

class NetHostTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this function but not the test that called it, so such a test goes on
    // without a node.
    void connect() {
        server = makeHost(true);
        client = makeHost(false);
        handshake(*server, *client);
        ASSERT_EQ(server->getNodeCount(), 1);
        ASSERT_EQ(client->getNodeCount(), 1);
    }

    Node* serverSide() const { return server->firstNode(); }
    Node* clientSide() const { return client->firstNode(); }

    std::vector<Fragment> unacked(Node* node) const {
        std::vector<Fragment> fragments;
        for (BasicLink* link = node->outQunacked._firstChild; link; link = link->_next) {
            fragments.push_back(readFragment(*static_cast<Packet*>(link)));
        }
        return fragments;
    }

    // Declared first, so that it outlives both hosts and the connections they close.
    NetWorld world;
    std::unique_ptr<RecordingHost> server;
    std::unique_ptr<RecordingHost> client;
};

// ---- handshake -------------------------------------------------------------------------

TEST_F(NetHostTest, HandshakeCreatesOneNodeOnEachSide) {
    connect();
    EXPECT_EQ(server->connects, 1);
    EXPECT_EQ(client->connects, 1);
    EXPECT_EQ(serverSide()->name.str(), "Bob");
    EXPECT_EQ(clientSide()->name.str(), "ServerPlayer");
    // Each node stores the other host's UID. Data datagrams start with the sender's UID, and the
    // receiver finds the node by it.
    EXPECT_EQ(clientSide()->nodeUID, server->hostUID);
    EXPECT_EQ(client->hostUID, serverSide()->nodeUID);
    EXPECT_EQ(serverSide()->address.toString().str(), addressOf(*client).toString().str());
}

struct RefusalCase {
    const char* label;
    double clientVersion;
    const char* clientId;
    // Empty when the client is to be accepted.
    const char* refusal;
};

TEST_F(NetHostTest, ServerRefusesIncompatibleClients) {
    const RefusalCase cases[] = {
        {"older client", 3.5, GAME_NAME,
         "You need at least version 3.60 of the game (you have 3.50)."},
        {"other product", 3.6, "SomethingElse", "Incompatible game."},
        {"newer client passes", 3.7, GAME_NAME, ""},
        {"same version passes", 3.6, "xZRKx", ""},
    };
    for (const RefusalCase& c : cases) {
        server = makeHost(true);
        client = makeHost(false, "Bob", c.clientVersion, c.clientId);
        handshake(*server, *client);
        if (*c.refusal) {
            EXPECT_EQ(client->refusals, std::vector<std::string>{c.refusal}) << c.label;
            EXPECT_EQ(server->getNodeCount(), 0) << c.label;
            EXPECT_EQ(client->getNodeCount(), 0) << c.label;
        } else {
            EXPECT_TRUE(client->refusals.empty()) << c.label;
            EXPECT_EQ(client->getNodeCount(), 1) << c.label;
        }
    }
}

TEST_F(NetHostTest, ClientRefusesItselfWhenTheServerIsOlder) {
    server = makeHost(true, "Host", 3.5);
    client = makeHost(false);
    handshake(*server, *client);
    EXPECT_EQ(
        client->refusals,
        std::vector<std::string>{"Server must be at least version 3.60 of the game (it's 3.50)."});
    EXPECT_EQ(client->getNodeCount(), 0);
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

TEST_F(NetHostTest, FullServerAnswersServerIsFull) {
    connect();
    auto second = makeHost(false, "Eve");
    handshake(*server, *second);
    EXPECT_EQ(second->refusals, std::vector<std::string>{"Server is full."});
    EXPECT_EQ(server->getNodeCount(), 1);
}

struct NamesCase {
    std::vector<const char*> names;
    std::vector<const char*> expected;
};

TEST_F(NetHostTest, NamesAreMadeUnique) {
    // Control bytes are removed, a glyph reference together with its two bytes, and the name is
    // cut at 16 characters. A taken name gets the first free number: with Bob and Bob-1 present
    // the next Bob becomes Bob-2.
    const NamesCase cases[] = {
        {{"Bob", "Bob"}, {"Bob", "Bob-1"}},
        {{"", ""}, {"Anonymous", "Anonymous-1"}},
        {{"Bob", "Bob-1", "Bob"}, {"Bob", "Bob-1", "Bob-2"}},
        {{"A\x1e{ff0000}b\x01", "Ab"}, {"A{ff0000}b", "Ab"}},
        {{"\x1f\x81\x82Glyph"}, {"Glyph"}},
        {{"A-name-longer-than-sixteen"}, {"A-name-longer-th"}},
    };
    for (const NamesCase& c : cases) {
        server = makeHost(true);
        // Raised because by default the second client would be refused, as in the full-server
        // test.
        server->maxNodes = 8;
        std::vector<std::unique_ptr<RecordingHost>> clients;
        for (const char* name : c.names) {
            clients.push_back(makeHost(false, name));
            handshake(*server, *clients.back());
        }
        std::vector<std::string> names;
        for (BasicLink* link = server->nodes._firstChild; link; link = link->_next) {
            names.push_back(static_cast<Node*>(link)->name.str());
        }
        EXPECT_EQ(names, std::vector<std::string>(c.expected.begin(), c.expected.end()));
        server.reset();
    }
}

TEST_F(NetHostTest, SixteenthEqualNameKeepsTheLastVariant) {
    server = makeHost(true);
    auto datagram = datagramFrom(NetAddress(NetAddress::LOOPBACK, 100), {});
    // Calls createNode() directly, which is not held by the node limit. The first 16 nodes are Bob
    // and Bob-1 to Bob-15; the numbers end there, so the 17th also becomes Bob-15 and names are
    // not strictly unique.
    for (int i = 0; i < 17; ++i) server->createNode(datagram.get(), "Bob");
    EXPECT_EQ(static_cast<Node*>(server->nodes._lastChild)->name.str(), "Bob-15");
}

TEST_F(NetHostTest, RepeatedConnectMakesNoSecondNode) {
    connect();
    client->sendConnect(addressOf(*server));
    server->service();
    EXPECT_EQ(server->getNodeCount(), 1);
    EXPECT_EQ(server->connects, 1);
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

TEST_F(NetHostTest, ClientBelievesRefusalsOnlyFromItsServer) {
    server = makeHost(true);
    client = makeHost(false);
    auto stranger = makeHost(true, "Mallory");
    // The CONNECT makes the client remember whose refusal to expect. The server never reads it
    // here, so each refusal below comes from a direct sendRefuse() call.
    client->sendConnect(addressOf(*server));
    stranger->sendRefuse(addressOf(*client), "Go away.");
    client->service();
    EXPECT_TRUE(client->refusals.empty());
    server->sendRefuse(addressOf(*client), "Closed.");
    client->service();
    EXPECT_EQ(client->refusals, std::vector<std::string>{"Closed."});
}

TEST_F(NetHostTest, AnyoneMayAnswerABroadcastSearch) {
    server = makeHost(true);
    client = makeHost(false);
    // A broadcast names no single server, so a reply from another address than the one asked must
    // be accepted.
    client->sendConnect(NetAddress(NetAddress::BROADCAST, 23006));
    server->sendRefuse(addressOf(*client), "Closed.");
    client->service();
    EXPECT_EQ(client->refusals, std::vector<std::string>{"Closed."});
}

TEST_F(NetHostTest, ClientIgnoresAnAcceptFromAStranger) {
    server = makeHost(true);
    client = makeHost(false);
    auto stranger = makeHost(true, "Mallory");
    client->sendConnect(addressOf(*server));
    // The stranger answers a CONNECT the client never sent it.
    stranger->hostUID = 0x11111111u;
    // An empty datagram that only lends its address: the node made from it points at the client,
    // so the ACCEPT goes there.
    auto forged = datagramFrom(addressOf(*client), {});
    Node* node = stranger->createNode(forged.get(), "victim");
    stranger->sendAccept(node);
    client->service();
    EXPECT_EQ(client->getNodeCount(), 0);
    // The stranger's ACCEPT must not end the wait: the answer of the server that was asked, read
    // afterwards, still connects.
    server->service();
    client->service();
    EXPECT_EQ(client->getNodeCount(), 1);
    EXPECT_EQ(clientSide()->nodeUID, server->hostUID);
}

struct ReasonCase {
    std::string sent;
    std::string shown;
};

// A server refuses in its language: a reference to a code-page glyph stays
// whole, every other control byte goes, and the cut never splits a reference.
TEST_F(NetHostTest, RefusalReasonIsCleanedAndCut) {
    // The limit is 255 bytes. With 253 letters before it, a three-byte reference would end at 256,
    // so it is left out whole and 253 remain. In the case of a, \x1f and bcd, the bytes b and c go
    // together with \x1f, as they do not form a reference. Percent signs pass through as text.
    // Some literals are split since a hex escape would swallow a following b or d.
    const ReasonCase cases[] = {
        {"Server is full.", "Server is full."},
        {"%s%n%x", "%s%n%x"},
        {"a\x1e{ff0000}b\nc\x1f\x81\x82"
         "d",
         "a{ff0000}bc\x1f\x81\x82"
         "d"},
        {"a\x1f"
         "bcd",
         "ad"},
        {std::string(600, 'x'), std::string(255, 'x')},
        {std::string(253, 'x') + "\x1f\x80\x80", std::string(253, 'x')},
    };
    for (const ReasonCase& c : cases) {
        server = makeHost(true);
        client = makeHost(false);
        client->sendConnect(addressOf(*server));
        server->sendRefuse(addressOf(*client), c.sent);
        client->service();
        EXPECT_EQ(client->refusals, std::vector<std::string>{c.shown});
    }
}

TEST_F(NetHostTest, ServerBelievesDisconnectOnlyFromTheNodesExactAddress) {
    connect();
    NetAddress wrongPort = addressOf(*client);
    wrongPort.setPort(wrongPort.getPort() + 50);
    const uint32_t uid = client->hostUID;
    // Address and UID must both match. The first datagram has the right UID but a port 50 higher,
    // the second the right address but the next UID; the node survives both. Data is treated
    // differently: there a known UID from a new port moves the node.
    server->serviceInPacket(datagramFrom(wrongPort, control(NetHost::DISCONNECT, uid)).get());
    server->serviceInPacket(
        datagramFrom(addressOf(*client), control(NetHost::DISCONNECT, uid + 1)).get());
    EXPECT_EQ(server->getNodeCount(), 1);
    server->serviceInPacket(
        datagramFrom(addressOf(*client), control(NetHost::DISCONNECT, uid)).get());
    EXPECT_EQ(server->getNodeCount(), 0);
    EXPECT_EQ(server->disconnects, 1);
}

TEST_F(NetHostTest, DestroyingAHostSaysGoodbyeToEveryNode) {
    server = makeHost(true);
    server->maxNodes = 2;
    client = makeHost(false, "A");
    auto second = makeHost(false, "B");
    handshake(*server, *client);
    handshake(*server, *second);
    ASSERT_EQ(server->getNodeCount(), 2);
    // The connection outlives the host here, so that what it sent stays queued.
    std::unique_ptr<NetConnection> connection(server->connection);
    // Hands the connection to the unique_ptr above; otherwise the host would delete it as well,
    // and closing a connection removes its queued datagrams.
    server->bOwnsConnection = false;
    server.reset();
    EXPECT_EQ(world.network.countEmulatedPackets(), 2);
    client->service();
    second->service();
    EXPECT_EQ(client->getNodeCount(), 0);
    EXPECT_EQ(second->getNodeCount(), 0);
    EXPECT_EQ(client->disconnects, 1);
}

TEST_F(NetHostTest, PlaybackCountsAsConnected) {
    RecordingHost playback(GAME_NAME, 3.6, "", NetHost::GAME_PLAYBACK, false);
    EXPECT_EQ(playback.getNodeCount(), 1);
}

struct ShortCase {
    const char* label;
    std::vector<uint8_t> bytes;
};

// Control datagrams cut anywhere are ignored and stop nothing.
TEST_F(NetHostTest, TruncatedControlDatagramsAreIgnored) {
    server = makeHost(true);
    client = makeHost(false);
    client->sendConnect(addressOf(*server));
    uint8_t bytes[256];
    int32_t length = 0;
    NetAddress from;
    // Takes a real CONNECT off the network before the server sees it, so its prefixes can be fed
    // one by one. The full datagram at the end shows that only the missing bytes had stopped the
    // others.
    ASSERT_TRUE(world.network.receiveEmulatedPacket(from, addressOf(*server), bytes, 256, length));
    for (int cut = 0; cut < length; ++cut) {
        server->serviceInPacket(
            datagramFrom(addressOf(*client), std::vector<uint8_t>(bytes, bytes + cut)).get());
    }
    EXPECT_EQ(server->getNodeCount(), 0);
    server->serviceInPacket(
        datagramFrom(addressOf(*client), std::vector<uint8_t>(bytes, bytes + length)).get());
    EXPECT_EQ(server->getNodeCount(), 1);
}

// ---- data link ---------------------------------------------------------------------------

struct FragmentCase {
    int bytes;
    std::vector<int> lengths;
};

TEST_F(NetHostTest, MessagesAreCutIntoNearlyEqualFragments) {
    // The lengths follow from a count of bytes / 512 + 1 and a size of bytes / count + 1, in whole
    // numbers, with the last fragment taking the rest: 1024 gives 3 and 342, so 342, 342 and 340.
    // An exact 512 is already split in two.
    const FragmentCase cases[] = {
        {0, {0}},
        {100, {100}},
        {511, {511}},
        {512, {257, 255}},
        {1000, {501, 499}},
        {1024, {342, 342, 340}},
        {2000, {501, 501, 501, 497}},
    };
    connect();
    for (const FragmentCase& c : cases) {
        const std::vector<uint8_t> bytes = patternBytes(c.bytes, c.bytes);
        // sequenceOut is the last number used. The connection stays open across the cases, so the
        // numbers run on.
        const int firstSequence = serverSide()->sequenceOut + 1;
        server->sendPacketToNode(*messageOf(bytes), serverSide());
        std::vector<Fragment> sent = unacked(serverSide());
        ASSERT_EQ(sent.size(), c.lengths.size()) << c.bytes;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].length, c.lengths[i]) << c.bytes;
            EXPECT_EQ(sent[i].sequence, firstSequence + static_cast<int>(i)) << c.bytes;
            EXPECT_EQ(sent[i].more, i + 1 < sent.size()) << c.bytes;
        }
        client->messages.clear();
        client->service();
        EXPECT_EQ(client->messages, std::vector<std::vector<uint8_t>>{bytes}) << c.bytes;
        // The client's answer acknowledges everything.
        client->broadcastPacket(*messageOf({}));
        // The answer's acknowledgement is handled here and must empty the queue, or the next case
        // would count old fragments.
        server->service();
        EXPECT_TRUE(unacked(serverSide()).empty()) << c.bytes;
    }
}

TEST_F(NetHostTest, EmptyMessageIsOneEmptyChunkWithCrcZero) {
    connect();
    server->sendPacketToNode(*messageOf({}), serverSide());
    auto* datagram = static_cast<Packet*>(serverSide()->outQunacked._firstChild);
    const int n = datagram->getLength();
    // Flag byte: no more fragments, one chunk; then length 0 and CRC 0.
    ASSERT_EQ(n, 4 + 1 + 1 + 1 + 1 + 4);
    // Index 5 follows four UID bytes and one byte of sequence. Bit 0 is the more-fragments flag
    // and bit 1 marks a chunk.
    EXPECT_EQ(datagram->data()[5], 0x02);
    for (int i = n - 4; i < n; ++i) EXPECT_EQ(datagram->data()[i], 0);
}

TEST_F(NetHostTest, BroadcastGivesEachNodeItsOwnSequences) {
    server = makeHost(true);
    server->maxNodes = 2;
    client = makeHost(false, "A");
    auto second = makeHost(false, "B");
    handshake(*server, *client);
    // Sent before B joins, so A is at 2 after the second broadcast and B at 1. B must get its
    // first message under its own number 1, or it would wait for one that was never sent to it.
    server->broadcastPacket(*messageOf(patternBytes(10, 1)));
    handshake(*server, *second);
    server->broadcastPacket(*messageOf(patternBytes(10, 2)));
    auto* first = static_cast<Node*>(server->nodes._firstChild);
    auto* last = static_cast<Node*>(server->nodes._lastChild);
    EXPECT_EQ(first->sequenceOut, 2);
    EXPECT_EQ(last->sequenceOut, 1);
    second->service();
    EXPECT_EQ(second->messages, std::vector<std::vector<uint8_t>>{patternBytes(10, 2)});
}

// The lost datagram is asked for by the next message's first fragment and
// sent again while that request is read.
TEST_F(NetHostTest, LostDatagramIsResentOnRequest) {
    connect();
    const std::vector<uint8_t> lost = patternBytes(50, 1), kept = patternBytes(50, 2);
    server->sendPacketToNode(*messageOf(lost), serverSide());
    NetAddress from;
    uint8_t buffer[1024];
    int32_t length;
    // Takes the first datagram off the network; it is now lost for the client, while the server
    // keeps its copy unacknowledged.
    ASSERT_TRUE(
        world.network.receiveEmulatedPacket(from, addressOf(*client), buffer, 1024, length));
    server->sendPacketToNode(*messageOf(kept), serverSide());
    client->service();
    // Datagram 2 has arrived but is held until 1 is there, since messages are delivered in order.
    EXPECT_TRUE(client->messages.empty());
    // Long enough for the server to send the datagram again; after only 0.1 s it would not, as a
    // later test shows.
    NetWorld::advance(0.3);
    client->sendPacketToNode(*messageOf({}), clientSide());
    server->service();
    EXPECT_EQ(server->connection->getCurrentStats()->resendRequests, 1);
    EXPECT_EQ(server->connection->getCurrentStats()->resends, 1);
    client->service();
    EXPECT_EQ(client->messages, (std::vector<std::vector<uint8_t>>{lost, kept}));
}

TEST_F(NetHostTest, OnlyTheFirstFragmentAsksForAResend) {
    connect();
    server->sendPacketToNode(*messageOf(patternBytes(5, 1)), serverSide());
    NetAddress from;
    uint8_t buffer[1024];
    int32_t length;
    ASSERT_TRUE(
        world.network.receiveEmulatedPacket(from, addressOf(*client), buffer, 1024, length));
    server->sendPacketToNode(*messageOf(patternBytes(5, 2)), serverSide());
    client->service();
    // 2000 bytes need four fragments. If each carried the request, one lost datagram would be
    // asked for four times.
    client->sendPacketToNode(*messageOf(patternBytes(2000, 3)), clientSide());
    std::vector<Fragment> sent = unacked(clientSide());
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].gap, 1);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].gap, 0) << i;
}

TEST_F(NetHostTest, RecentlySentDatagramIsNotResentTwice) {
    connect();
    server->sendPacketToNode(*messageOf(patternBytes(20, 1)), serverSide());
    NetAddress from;
    uint8_t buffer[1024];
    int32_t length;
    ASSERT_TRUE(
        world.network.receiveEmulatedPacket(from, addressOf(*client), buffer, 1024, length));
    server->sendPacketToNode(*messageOf(patternBytes(20, 2)), serverSide());
    client->service();
    NetWorld::advance(0.1);
    client->sendPacketToNode(*messageOf({}), clientSide());
    server->service();
    // The request is counted, yet nothing is sent: the datagram went out only 0.1 s ago and may
    // still be under way.
    EXPECT_EQ(server->connection->getCurrentStats()->resendRequests, 1);
    EXPECT_EQ(server->connection->getCurrentStats()->resends, 0);
}

TEST_F(NetHostTest, CorruptChunkIsDroppedAndItsResendDelivered) {
    connect();
    const std::vector<uint8_t> bytes = patternBytes(40, 3);
    server->sendPacketToNode(*messageOf(bytes), serverSide());
    NetAddress from;
    uint8_t buffer[1024];
    int32_t length;
    ASSERT_TRUE(
        world.network.receiveEmulatedPacket(from, addressOf(*client), buffer, 1024, length));
    std::vector<uint8_t> damaged(buffer, buffer + length);
    // Flips one bit in the last payload byte, so the checksum no longer fits.
    damaged.back() ^= 0x40;
    client->serviceInPacket(datagramFrom(from, damaged).get());
    client->service();
    EXPECT_TRUE(client->messages.empty());
    // The number must not advance for a damaged chunk; otherwise the intact copy with the same
    // number would be taken for an old one and lost.
    EXPECT_EQ(clientSide()->sequenceIn, 0);
    client->serviceInPacket(
        datagramFrom(from, std::vector<uint8_t>(buffer, buffer + length)).get());
    client->service();
    EXPECT_EQ(client->messages, std::vector<std::vector<uint8_t>>{bytes});
}

TEST_F(NetHostTest, DatagramFromANewPortMovesTheNode) {
    connect();
    auto moved = makeHost(false);
    // Same UID but another port: to the server this looks like its client after a change of port.
    // The new node starts its sequence at 1, which is the number the server expects next from this
    // client.
    moved->hostUID = client->hostUID;
    NetAddress oldAddress = serverSide()->address;
    auto forgedServer = datagramFrom(addressOf(*server), {});
    Node* node = moved->createNode(forgedServer.get(), "ServerPlayer");
    node->nodeUID = server->hostUID;
    moved->sendPacketToNode(*messageOf(patternBytes(5, 1)), node);
    server->service();
    EXPECT_EQ(server->messages.size(), 1u);
    EXPECT_NE(serverSide()->address.getPort(), oldAddress.getPort());
    EXPECT_EQ(serverSide()->address.getPort(), moved->connection->address.getPort());
}

TEST_F(NetHostTest, DataFromAnUnknownUidIsIgnored) {
    connect();
    // Changes the client's UID after the handshake. The datagram still comes from the known
    // address, but that does not identify a node.
    client->hostUID ^= 1;
    client->sendPacketToNode(*messageOf(patternBytes(5, 1)), clientSide());
    server->service();
    EXPECT_TRUE(server->messages.empty());
}

// Every prefix of a valid data datagram, and datagrams whose fields claim
// more than they hold, are dropped without harm; the node stays.
TEST_F(NetHostTest, MalformedDataDatagramsAreDropped) {
    connect();
    server->sendPacketToNode(*messageOf(patternBytes(30, 4)), serverSide());
    NetAddress from;
    uint8_t buffer[1024];
    int32_t length;
    ASSERT_TRUE(
        world.network.receiveEmulatedPacket(from, addressOf(*client), buffer, 1024, length));
    for (int cut = 0; cut < length; ++cut) {
        client->serviceInPacket(
            datagramFrom(from, std::vector<uint8_t>(buffer, buffer + cut)).get());
    }
    std::vector<uint8_t> header;
    putWord(header, server->hostUID);
    // Each list follows the UID with sequence, flags, acknowledgement and chunk. Numbers hold
    // seven bits per byte, lowest first: 80 80 80 40 is 64 * 2^21 = 134217728, and FF FF FF FF 0F
    // is all 32 bits set, -1 as a signed number. In the third case 7F claims 127 bytes where two
    // follow the checksum.
    const ShortCase cases[] = {
        {"sequence far ahead", {0x80, 0x80, 0x80, 0x40, 0x02, 0x00, 0x00, 0, 0, 0, 0}},
        {"six-byte varint", {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"chunk longer than the rest", {0x01, 0x02, 0x00, 0x7F, 0, 0, 0, 0, 1, 2}},
        {"negative sequence", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x02, 0x00, 0x00, 0, 0, 0, 0}},
    };
    for (const ShortCase& c : cases) {
        std::vector<uint8_t> bytes = header;
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        client->serviceInPacket(datagramFrom(from, bytes).get());
        EXPECT_EQ(client->getNodeCount(), 1) << c.label;
    }
    client->service();
    EXPECT_TRUE(client->messages.empty());
    // Still 0, so none of the bad datagrams used up a number, and the intact datagram 1 below is
    // accepted.
    EXPECT_EQ(clientSide()->sequenceIn, 0);
    client->serviceInPacket(
        datagramFrom(from, std::vector<uint8_t>(buffer, buffer + length)).get());
    client->service();
    EXPECT_EQ(client->messages.size(), 1u);
}

TEST_F(NetHostTest, SecondChunkWithTheSameSequenceIsNotTakenTwice) {
    connect();
    std::vector<uint8_t> bytes;
    putWord(bytes, server->hostUID);
    // Sequence 1, flags: more-fragments clear, chunk, chunk; ack 0.
    bytes.insert(bytes.end(), {0x01, 0x06, 0x00});
    // Each chunk is a length byte of 0 and a checksum word of 0, valid by itself. The first uses
    // up sequence 1, and the second must then be dropped as already received.
    for (int i = 0; i < 2; ++i) {
        bytes.push_back(0x00);
        putWord(bytes, 0);
    }
    client->serviceInPacket(datagramFrom(addressOf(*server), bytes).get());
    client->service();
    EXPECT_EQ(client->messages.size(), 1u);
    EXPECT_EQ(clientSide()->sequenceIn, 1);
}

struct TimeoutCase {
    double silence;
    bool dropped;
};

TEST_F(NetHostTest, NodeIsDroppedOnlyAfterMoreThanFiveSeconds) {
    const TimeoutCase cases[] = {{4.999, false}, {5.0, false}, {5.001, true}, {60.0, true}};
    for (const TimeoutCase& c : cases) {
        // Whole seconds on the clock keep the sums exact.
        FakeClock::ticks = (FakeClock::ticks / 1000 + 1) * 1000;
        connect();
        const double heard = clientSide()->lastHeard;
        // Measured from lastHeard and not from now, so that the silence is exactly the case's
        // value.
        NetWorld::advance(heard + c.silence - NetWorld::now());
        client->service();
        EXPECT_EQ(client->getNodeCount(), c.dropped ? 0 : 1) << c.silence;
        EXPECT_EQ(client->disconnects, c.dropped ? 1 : 0) << c.silence;
        EXPECT_EQ(world.network.countEmulatedPackets(), 0) << "no notice on a time-out";
        client.reset();
        server.reset();
    }
}

TEST_F(NetHostTest, DroppingANodeDropsItsWaitingMessages) {
    connect();
    server->sendPacketToNode(*messageOf(patternBytes(5, 1)), serverSide());
    // Receives by hand instead of through service(), which would also deliver the message and
    // leave inQready empty.
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    ASSERT_TRUE(client->connection->receivePacket(datagram));
    client->serviceInPacket(&datagram);
    ASSERT_EQ(client->inQready.countChildren(), 1);
    client->dropNode(clientSide(), false);
    EXPECT_EQ(client->inQready.countChildren(), 0);
}

// ---- a flood of control datagrams -------------------------------------------------------

// A server with one client, a console and a log: what a flood of CONNECTs
// prints.
class NetHostFloodTest : public ScratchFolder {
protected:
    // The order matters: the world's engine must exist before the logger and console are installed
    // in it, and the hosts come last so that their handshake is already printed to this console.
    void SetUp() override {
        ScratchFolder::SetUp();
        world.emplace();
        std::filesystem::create_directories(userDataFolder());
        logger = std::make_unique<Logger>();
        installedLogger.emplace(world->scope.engine()._logger, *logger);
        console = std::make_unique<Console>();
        installedConsole.emplace(world->scope.engine()._console, *console);
        server = makeHost(true);
        client = makeHost(false);
        handshake(*server, *client);
    }

    // Undoes SetUp() in reverse: each installed entry goes before the object it refers to, and the
    // world goes after the hosts.
    void TearDown() override {
        client.reset();
        server.reset();
        installedConsole.reset();
        console.reset();
        installedLogger.reset();
        logger.reset();
        world.reset();
        ScratchFolder::TearDown();
    }

    // Hands the datagrams straight to the server, so the sender needs no connection and can be an
    // invented address.
    void sendConnects(const NetAddress& from, int count) {
        const std::vector<uint8_t> bytes = control(NetHost::CONNECT, 0);
        for (int i = 0; i < count; ++i) server->serviceInPacket(datagramFrom(from, bytes).get());
    }

    long linesWith(const std::string& text) const {
        return std::count_if(console->_lines.begin(), console->_lines.end(),
                             [&](const UString& line) { return line.str().find(text) != npos; });
    }

    static constexpr size_t npos = std::string::npos;
    static constexpr int kLines = int(SenderLogLimiter::LINES_PER_WINDOW);
    std::optional<NetWorld> world;
    std::unique_ptr<Logger> logger;
    std::optional<InstalledService<Logger>> installedLogger;
    std::unique_ptr<Console> console;
    std::optional<InstalledService<Console>> installedConsole;
    std::unique_ptr<RecordingHost> server;
    std::unique_ptr<RecordingHost> client;
};

// The handshake's CONNECT and the first repeats are printed whole; the rest
// is one count once the window is over, and the sender is heard again after.
TEST_F(NetHostFloodTest, ConnectsFromOneSenderArePrintedAtABoundedRate) {
    const NetAddress from = addressOf(*client);
    // The handshake used one of the kLines places, so kLines - 1 repeats are printed and 1000 -
    // (kLines - 1) are only counted. The message about an existing node is one short because the
    // handshake's own CONNECT found none.
    sendConnects(from, 1000);
    EXPECT_EQ(linesWith("New Connect attempt from " + from.toString().str()), kLines);
    EXPECT_EQ(linesWith(from.toString().str() + " already exists"), kLines - 1);
    EXPECT_EQ(linesWith("were not logged"), 0);

    NetWorld::advance(SenderLogLimiter::WINDOW_SECONDS);
    // The count is printed by service(), once the window has passed.
    server->service();
    EXPECT_EQ(linesWith(formatString("%d more datagrams from %s were not logged.",
                                     1000 - (kLines - 1), from.toString().c_str())
                            .str()),
              1);
    sendConnects(from, 1);
    EXPECT_EQ(linesWith("New Connect attempt from " + from.toString().str()), kLines + 1);
}

// Senders beyond the table share one slot: a flood from many addresses
// prints no more than from a table's worth of them, and one count for the rest.
TEST_F(NetHostFloodTest, ConnectsFromManySendersArePrintedAtABoundedRate) {
    constexpr int kSenders = 2000;
    for (int port = 1; port <= kSenders; ++port)
        sendConnects(NetAddress(0x7F000002u, uint16_t(port)), 3);
    const long printed = linesWith("Sending FULL to 127.0.0.2:");
    EXPECT_GT(printed, 0);
    // At most kLines for each sender slot, plus kLines for the one slot that the remaining senders
    // share.
    EXPECT_LE(printed, (SenderLogLimiter::SENDER_SLOTS + 1) * kLines);
    // Both lines of one CONNECT are printed or neither.
    EXPECT_EQ(linesWith("New Connect attempt from 127.0.0.2:"), printed);
    EXPECT_EQ(server->getNodeCount(), 1);

    NetWorld::advance(SenderLogLimiter::WINDOW_SECONDS);
    server->service();
    EXPECT_EQ(linesWith("more datagrams from other senders were not logged."), 1);
    EXPECT_LE(linesWith("were not logged."), SenderLogLimiter::SENDER_SLOTS + 1);
}

}  // namespace
