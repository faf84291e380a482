/*
 * Runs NetConnection over an emulated network and a clock that the tests advance, so that losses,
 * delays and statistics can be checked without real waiting. A test opens connections, sends with
 * one and polls receivePacket() on the other; loss and hold-back take effect during those polls.
 * The statistics tests look at the one-second buckets filled on the way, and the graph tests turn
 * a history of such buckets, built by hand, into points and labels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetGraph.h"
#include "support/NetWorld.h"

namespace {

class EmulatedConnectionTest : public ::testing::Test {
protected:
    // The port asked for has no effect under emulation, so tests must send to the address of the
    // opened connection.
    std::unique_ptr<NetConnection> open(uint16_t port = 23006) {
        return std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK, port));
    }

    void send(NetConnection& from, const NetAddress& to, const std::string& bytes) {
        auto packet = messageOf(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        from.sendRaw(packet.get(), to);
    }

    static std::string bytesOf(const Packet& packet) {
        return std::string(reinterpret_cast<const char*>(packet.data()), packet.getLength());
    }

    NetWorld world;
    // Shared by the receives of a test. A failed receivePacket() leaves it with length 0, so its
    // content must be read before the next call.
    Packet received{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
};

TEST_F(EmulatedConnectionTest, TakesTheNextEmulatedPortsWhateverWasAsked) {
    auto a = open(23006);
    auto b = open(0);
    auto c = open(23006);
    EXPECT_TRUE(a->bEmulated);
    EXPECT_EQ(a->address.toString().str(), "127.0.0.1:1");
    EXPECT_EQ(b->address.getPort(), 2);
    EXPECT_EQ(c->address.getPort(), 3);
}

TEST_F(EmulatedConnectionTest, DatagramArrivesWithTheSendersAddress) {
    auto a = open();
    auto b = open();
    send(*a, b->address, "hello");
    EXPECT_FALSE(a->receivePacket(received));
    ASSERT_TRUE(b->receivePacket(received));
    EXPECT_EQ(bytesOf(received), "hello");
    EXPECT_EQ(received.address.toString().str(), "127.0.0.1:1");
    EXPECT_TRUE(received.isReading());
    EXPECT_FALSE(b->receivePacket(received));
    EXPECT_EQ(received.getLength(), 0);
}

TEST_F(EmulatedConnectionTest, DatagramToNobodyStaysQueued) {
    auto a = open();
    send(*a, NetAddress(NetAddress::LOOPBACK, 999), "lost");
    EXPECT_EQ(world.network.countEmulatedPackets(), 1);
}

TEST_F(EmulatedConnectionTest, ClosingFreesItsQueuedDatagrams) {
    auto a = open();
    auto b = open();
    send(*a, b->address, "to b");
    send(*b, a->address, "to a");
    // Both datagrams go, the one a sent to b as well as the one waiting for a.
    a.reset();
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

TEST_F(EmulatedConnectionTest, CountsBytesWithTheHeaderAllowance) {
    auto a = open();
    auto b = open();
    send(*a, b->address, "");
    send(*a, b->address, "12345");
    EXPECT_TRUE(b->receivePacket(received));
    EXPECT_TRUE(b->receivePacket(received));
    const NetStatsBucket* out = a->getCurrentStats();
    EXPECT_EQ(out->packetsOut, 2);
    // Each datagram counts 28 bytes on top of its payload: 0 + 28 and 5 + 28.
    EXPECT_EQ(out->bytesOut, 28 + 33);
    EXPECT_EQ(out->payloadOut, 5);
    const NetStatsBucket* in = b->getCurrentStats();
    EXPECT_EQ(in->packetsIn, 2);
    EXPECT_EQ(in->bytesIn, 28 + 33);
    EXPECT_EQ(in->payloadIn, 5);
}

TEST_F(EmulatedConnectionTest, FullLossDropsAndCountsEveryDatagram) {
    auto a = open();
    auto b = open();
    b->lossRate = 1.0;
    send(*a, b->address, "x");
    send(*a, b->address, "y");
    // One poll goes through both datagrams, since a lost one does not end the search. Lost
    // datagrams still count as received, so packetsIn is 2 as well.
    EXPECT_FALSE(b->receivePacket(received));
    EXPECT_EQ(b->getCurrentStats()->packetsLost, 2);
    EXPECT_EQ(b->getCurrentStats()->packetsIn, 2);
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

// Losses must not hold back what the latency simulation keeps: a copy that
// is due comes out although datagrams keep arriving and getting lost.
TEST_F(EmulatedConnectionTest, LossDoesNotStarveHeldBackDatagrams) {
    // Five datagrams in each of 100 ticks make 500, of which about 250 survive a loss rate of 0.5;
    // the bound of 150 leaves room for chance. The latency of 0.1 is two ticks long, so copies are
    // waiting while new datagrams arrive.
    auto a = open();
    auto b = open();
    b->latency = 0.1;
    b->lossRate = 0.5;
    std::srand(3);
    int delivered = 0;
    for (int tick = 0; tick < 100; ++tick) {
        for (int i = 0; i < 5; ++i) send(*a, b->address, "d");
        NetWorld::advance(0.05);
        while (b->receivePacket(received)) ++delivered;
    }
    EXPECT_GT(delivered, 150);
    EXPECT_EQ(world.network.countEmulatedPackets(), 0);
}

TEST_F(EmulatedConnectionTest, LatencyHoldsDatagramsBackInArrivalOrder) {
    auto a = open();
    auto b = open();
    b->latency = 0.2;
    send(*a, b->address, "first");
    send(*a, b->address, "second");
    const double sent = NetWorld::now();
    // This poll returns nothing but moves both datagrams into the held-back list. The clock has
    // not moved since the sends, so they fall due at sent + 0.2.
    EXPECT_FALSE(b->receivePacket(received));
    EXPECT_EQ(b->countHeldBack(), 2);
    NetWorld::advance(0.199);
    EXPECT_FALSE(b->receivePacket(received));
    NetWorld::advance(0.001);
    std::vector<std::string> order;
    while (b->receivePacket(received)) {
        order.push_back(bytesOf(received));
        EXPECT_EQ(received.address.toString().str(), "127.0.0.1:1");
        EXPECT_DOUBLE_EQ(received.time, sent + 0.2);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(b->countHeldBack(), 0);
}

TEST_F(EmulatedConnectionTest, JitterLetsLaterDatagramsOvertake) {
    auto a = open();
    auto b = open();
    b->jitter = 1.0;
    // A fixed seed makes the random delays repeatable; with other delays the order could by chance
    // come out sorted.
    std::srand(7);
    const int count = 40;
    for (int i = 0; i < count; ++i) send(*a, b->address, std::to_string(i));
    EXPECT_FALSE(b->receivePacket(received));
    std::vector<int> order;
    // 100 steps of 0.01 s cover the whole jitter of 1 s, so all 40 datagrams must have come out by
    // the end.
    for (int step = 0; step < 100; ++step) {
        NetWorld::advance(0.01);
        while (b->receivePacket(received)) order.push_back(std::stoi(bytesOf(received)));
    }
    ASSERT_EQ(order.size(), size_t(count));
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
}

// ---- statistics ---------------------------------------------------------------------

class NetStatsTest : public EmulatedConnectionTest {
protected:
    static std::vector<double> startTimes(const NetConnection& connection) {
        std::vector<double> times;
        for (BasicLink* link = connection.statsHistory._firstChild; link; link = link->_next) {
            // The cast relies on statsHistory holding nothing but NetStatsBucket links.
            times.push_back(static_cast<NetStatsBucket*>(link)->startTime);
        }
        return times;
    }
};

TEST_F(NetStatsTest, FirstCallStartsABucketOfOneSecondFromNow) {
    auto a = open();
    EXPECT_EQ(a->statsHistory.countChildren(), 0);
    const double now = NetWorld::now();
    NetStatsBucket* bucket = a->getCurrentStats();
    EXPECT_EQ(bucket->startTime, now);
    EXPECT_EQ(bucket->endTime, now + 1.0);
    EXPECT_EQ(a->getCurrentStats(), bucket);
}

// One datagram every half second for 20 s: a bucket takes the datagrams up
// to and including its end time.
TEST_F(NetStatsTest, SteadyTrafficKeepsTenConsecutiveSeconds) {
    auto a = open();
    const NetAddress nowhere(NetAddress::LOOPBACK, 999);
    const double origin = NetWorld::now();
    for (int i = 0; i < 40; ++i) {
        send(*a, nowhere, "x");
        NetWorld::advance(0.5);
    }
    std::vector<double> times = startTimes(*a);
    // The sends fall at 0, 0.5 and so on up to 19.5 s. The first bucket takes 0, 0.5 and 1.0, the
    // next 18 take two each, which makes the 39 in statsTotal; the send at 19.5 is in the bucket
    // still open. Only the last ten buckets stay, starting at 10 to 19 s, but the total keeps the
    // counts of those removed.
    ASSERT_EQ(times.size(), 10u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], origin + 10.0 + i);
    EXPECT_EQ(a->statsTotal.packetsOut, 39);
    EXPECT_EQ(a->getCurrentStats()->packetsOut, 1);
}

TEST_F(NetStatsTest, HistoryCatchesUpOneSecondPerCall) {
    auto a = open();
    NetStatsBucket* last = a->getCurrentStats();
    // Moves to 4.5 s after the end of the last bucket. Five calls add buckets starting 0, 1, 2, 3
    // and 4 s after that end; the fifth covers the present, so the sixth call returns it again.
    NetWorld::advance(last->endTime - NetWorld::now() + 4.5);
    std::vector<NetStatsBucket*> buckets;
    for (int i = 0; i < 6; ++i) buckets.push_back(a->getCurrentStats());
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(buckets[i], last);
        EXPECT_DOUBLE_EQ(buckets[i]->startTime, last->endTime + i);
    }
    EXPECT_EQ(buckets[5], buckets[4]);
}

TEST(NetStatsBucket, AccumulateAndResetCoverEveryCounter) {
    EngineScope scope;
    NetStatsBucket a(3.0), b(5.0);
    for (int c = NetStatsBucket::PACKETS_OUT; c <= NetStatsBucket::OUT_OF_ORDER; ++c) {
        EXPECT_EQ(b.getCounter(static_cast<NetStatsBucket::Counter>(c)), 0);
    }
    // Each counter gets a different value, its place in the Counter order plus one, so a counter
    // that is left out or mixed up with another shows. Two additions then give 2 * (c + 1).
    b.packetsOut = 1, b.packetsIn = 2, b.bytesOut = 3, b.bytesIn = 4, b.payloadOut = 5;
    b.payloadIn = 6, b.resendRequests = 7, b.resends = 8, b.packetsLost = 9, b.outOfOrder = 10;
    b.commandCounts[3] = 11;
    a.accumulate(b);
    a.accumulate(b);
    for (int c = NetStatsBucket::PACKETS_OUT; c <= NetStatsBucket::OUT_OF_ORDER; ++c) {
        EXPECT_EQ(a.getCounter(static_cast<NetStatsBucket::Counter>(c)), 2 * (c + 1));
    }
    EXPECT_EQ(a.commandCounts[3], 22);
    EXPECT_EQ(a.startTime, 3.0);
    a.reset();
    for (int c = NetStatsBucket::PACKETS_OUT; c <= NetStatsBucket::OUT_OF_ORDER; ++c) {
        EXPECT_EQ(a.getCounter(static_cast<NetStatsBucket::Counter>(c)), 0);
    }
    EXPECT_EQ(a.commandCounts[3], 0);
    EXPECT_EQ(a.endTime, 4.0);
}

// ---- the graph -------------------------------------------------------------------------

class NetGraphTest : public ::testing::Test {
protected:
    void addBucket(int resends) {
        // The number of buckets so far serves as start time, giving 0, 1, 2 and so on.
        auto* bucket = new NetStatsBucket(history.countChildren());
        bucket->resends = resends;
        history.addLast(bucket);
    }
    NetGraph graph() const {
        // Built anew from the current history at each call. The area is 98 wide and runs from -250
        // at the top down to -298, a height of 48.
        return NetGraph(history, NetStatsBucket::RESENDS, 0.0f, -250.0f, 98.0f, -298.0f, "resends");
    }

    EngineScope scope;
    JexBase history;
};

TEST_F(NetGraphTest, NeedsTwoBuckets) {
    EXPECT_TRUE(graph().points.empty());
    addBucket(5);
    EXPECT_TRUE(graph().points.empty());
    EXPECT_TRUE(graph().texts.empty());
}

TEST_F(NetGraphTest, AllZeroLiesOnTheBottomEdge) {
    // With a largest value of 0 there is nothing to scale by, yet the points must lie on the edge.
    // Three buckets divide the width of 98 into two steps of 49.
    for (int i = 0; i < 3; ++i) addBucket(0);
    NetGraph g = graph();
    ASSERT_EQ(g.points.size(), 3u);
    for (const auto& p : g.points) EXPECT_FLOAT_EQ(p.y, -298.0f);
    EXPECT_FLOAT_EQ(g.points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(g.points[1].x, 49.0f);
    EXPECT_FLOAT_EQ(g.points[2].x, 98.0f);
    ASSERT_EQ(g.texts.size(), 3u);
    EXPECT_EQ(g.texts[1].text.str(), "0");
}

TEST_F(NetGraphTest, LargestValueReachesFourFifths) {
    addBucket(10);
    addBucket(100);
    addBucket(40);
    addBucket(7);
    NetGraph g = graph();
    // The largest value, 100, reaches 0.8 of the height: 38.4 above -298, or -259.6. The value 10
    // is a tenth of that, 3.84. The first label takes 40 and not 7, because the newest second is
    // still filling.
    EXPECT_FLOAT_EQ(g.points[1].y, -298.0f + 0.8f * 48.0f);
    EXPECT_FLOAT_EQ(g.points[0].y, -298.0f + 0.08f * 48.0f);
    ASSERT_EQ(g.texts.size(), 3u);
    // The last complete second, at its point.
    EXPECT_EQ(g.texts[0].text.str(), "40");
    EXPECT_FLOAT_EQ(g.texts[0].x, g.points[2].x);
    EXPECT_EQ(g.texts[0].flags, 40);
    EXPECT_EQ(g.texts[1].text.str(), "100");
    EXPECT_FLOAT_EQ(g.texts[1].y, -250.0f);
    EXPECT_EQ(g.texts[1].flags, 3);
    EXPECT_EQ(g.texts[2].text.str(), "resends");
    EXPECT_FLOAT_EQ(g.texts[2].y, -298.0f);
    EXPECT_EQ(g.texts[2].flags, 34);
}

}  // namespace
