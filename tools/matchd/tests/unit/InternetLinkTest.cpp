#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "support/EngineScope.h"
#include "support/InternetLink.h"

// The links the crowds' players reach the server over: each way delays a
// datagram by half the round trip, give or take the jitter, keeps the order
// of its datagrams and loses its share of them; a datagram on its way
// arrives though its endpoint closed.
namespace {

// A server that answers each datagram at once with the byte it carried, and
// keeps when each came; its clock moves on 10 ms a step.
class EchoServer : public MatchLink {
public:
    struct Arrival {
        NetAddress from;
        uint8_t byte;
        double at;
    };

    NetAddress open(uint32_t ip) override {
        const NetAddress endpoint(ip, _nextPort++);
        _open.insert({keyOf(endpoint), true});
        return endpoint;
    }
    void close(const NetAddress& endpoint) override {
        _open.erase(keyOf(endpoint));
        _replies.erase(keyOf(endpoint));
        closed.push_back({endpoint, 0, _now});
    }
    void send(const NetAddress& from, Packet& datagram) override {
        const uint8_t byte = datagram.data()[0];
        arrivals.push_back({from, byte, _now});
        if (_open.count(keyOf(from)) > 0) _replies[keyOf(from)].push_back(byte);
    }
    bool receive(const NetAddress& at, Packet& reply) override {
        std::deque<uint8_t>& waiting = _replies[keyOf(at)];
        if (waiting.empty()) return false;
        const uint8_t byte = waiting.front();
        waiting.pop_front();
        return reply.receiveInto([&](uint8_t* buffer, int) {
            buffer[0] = byte;
            return 1;
        });
    }
    double now() const override { return _now; }
    void step() override { _now += 0.01; }
    void skip(double seconds) override { _now += seconds; }

    std::vector<Arrival> arrivals;
    std::vector<Arrival> closed;

private:
    static uint64_t keyOf(const NetAddress& address) {
        return uint64_t(address.getIP()) << 16 | address.getPort();
    }

    double _now = 0.0;
    uint16_t _nextPort = 1000;
    std::map<uint64_t, bool> _open;
    std::map<uint64_t, std::deque<uint8_t>> _replies;
};

class InternetLinkTest : public ::testing::Test {
protected:
    // Sends the byte from the endpoint.
    void send(const NetAddress& from, uint8_t byte) {
        _datagram.rewindToWrite();
        _datagram.doBytes(&byte, 1);
        link.send(from, _datagram);
    }
    // A datagram from the endpoint at each step of 10 ms, count of them, and
    // the replies read as they come.
    void sendEachStep(const NetAddress& from, int count,
                      std::vector<std::pair<uint8_t, double>>& replies) {
        for (int n = 0; n < count; ++n) {
            send(from, uint8_t(n));
            link.step();
            read(from, replies);
        }
    }
    // The replies that came to the endpoint by now, and when.
    void read(const NetAddress& at, std::vector<std::pair<uint8_t, double>>& replies) {
        Packet reply(Packet::NETWORK, 16);
        while (link.receive(at, reply)) replies.push_back({reply.data()[0], link.now()});
    }
    void runUntil(double end) {
        while (link.now() < end) link.step();
    }

    EngineScope scope;
    EchoServer server;
    InternetLink link{server, 7};
    Packet _datagram{Packet::NETWORK, 16};
};

constexpr uint32_t PLAYER = 0x7FA00101u;
constexpr uint32_t OTHER = 0x7FA10101u;
// A step of the link's clock, the most a datagram's time is rounded up by.
constexpr double STEP = 0.01 + 1e-9;

// Of the round trips given.
class InternetLinkDelays : public InternetLinkTest, public ::testing::WithParamInterface<double> {};

TEST_P(InternetLinkDelays, EachWayTakesHalfTheRoundTripGiveOrTakeTheJitterInOrder) {
    const InternetLink::Conditions conditions = InternetLink::Conditions::of(GetParam(), 0.0);
    link.setConditions(PLAYER, conditions);
    const NetAddress player = link.open(PLAYER);
    std::vector<std::pair<uint8_t, double>> replies;
    sendEachStep(player, 100, replies);
    while (replies.size() < 100 && link.now() < 10.0) {
        link.step();
        read(player, replies);
    }
    const double least = conditions.roundTrip / 2 - conditions.jitter;
    const double most = conditions.roundTrip / 2 + conditions.jitter;
    ASSERT_EQ(100u, server.arrivals.size());
    ASSERT_EQ(100u, replies.size());
    for (int n = 0; n < 100; ++n) {
        const double sent = 0.01 * n;
        const double arrived = server.arrivals[size_t(n)].at;
        EXPECT_EQ(n, server.arrivals[size_t(n)].byte);
        // Each way: no sooner than its shortest delay, no later than its
        // longest, though a datagram before it that took longer kept it
        // back; read at the step that follows.
        EXPECT_GE(arrived - sent, least - 1e-9) << n;
        EXPECT_LE(arrived - sent, most + STEP) << n;
        EXPECT_EQ(n, replies[size_t(n)].first);
        EXPECT_GE(replies[size_t(n)].second - arrived, least - 1e-9) << n;
        EXPECT_LE(replies[size_t(n)].second - arrived, most + STEP) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, InternetLinkDelays, ::testing::Values(0.3, 1.0, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param * 1000)) + "ms";
                         });

TEST_F(InternetLinkTest, EachWayLosesItsShareOfTheDatagrams) {
    link.setConditions(PLAYER, InternetLink::Conditions::of(0.0, 0.05));
    const NetAddress player = link.open(PLAYER);
    std::vector<std::pair<uint8_t, double>> replies;
    sendEachStep(player, 4000, replies);
    // Each of 4,000 is lost with 5 %: 200 each way, within four standard
    // deviations (14).
    EXPECT_NEAR(3800.0, double(server.arrivals.size()), 56.0);
    EXPECT_NEAR(0.95 * double(server.arrivals.size()), double(replies.size()), 56.0);
}

TEST_F(InternetLinkTest, APerfectLinkReachesTheServerAtOnce) {
    link.setConditions(OTHER, InternetLink::Conditions::of(2.0, 0.05));
    const NetAddress player = link.open(PLAYER);
    send(player, 1);
    ASSERT_EQ(1u, server.arrivals.size());
    std::vector<std::pair<uint8_t, double>> replies;
    read(player, replies);
    EXPECT_EQ(1u, replies.size());
}

TEST_F(InternetLinkTest, ADatagramOnItsWayArrivesThoughItsEndpointClosed) {
    link.setConditions(PLAYER, InternetLink::Conditions::of(2.0, 0.0));
    const NetAddress player = link.open(PLAYER);
    send(player, 1);
    link.close(player);
    EXPECT_TRUE(server.closed.empty());
    runUntil(1.5);
    ASSERT_EQ(1u, server.arrivals.size());
    ASSERT_EQ(1u, server.closed.size());
    EXPECT_GE(server.closed[0].at, server.arrivals[0].at);
    // Its reply finds nobody.
    runUntil(4.0);
    std::vector<std::pair<uint8_t, double>> replies;
    read(player, replies);
    EXPECT_TRUE(replies.empty());
}

TEST_F(InternetLinkTest, ASkipDeliversWhatIsDueMeanwhileAtItsTime) {
    link.setConditions(PLAYER, InternetLink::Conditions::of(1.0, 0.0));
    const NetAddress player = link.open(PLAYER);
    send(player, 1);
    link.skip(60.0);
    ASSERT_EQ(1u, server.arrivals.size());
    EXPECT_NEAR(0.5, server.arrivals[0].at, 0.1);
    EXPECT_NEAR(60.0, link.now(), 1e-9);
    std::vector<std::pair<uint8_t, double>> replies;
    read(player, replies);
    EXPECT_EQ(1u, replies.size());
}

TEST_F(InternetLinkTest, BetweenPlayersADatagramCrossesBothLinks) {
    link.setConditions(PLAYER, InternetLink::Conditions::of(2.0, 0.0));
    link.setConditions(OTHER, InternetLink::Conditions::of(0.3, 0.0));
    for (int n = 0; n < 100; ++n) {
        const double trip = link.peerTrip(PLAYER, OTHER);
        EXPECT_GE(trip, 1.0 - 0.2 + 0.15 - 0.03 - 1e-9);
        EXPECT_LE(trip, 1.0 + 0.2 + 0.15 + 0.03 + 1e-9);
    }
    link.setConditions(OTHER, InternetLink::Conditions::of(0.0, 1.0));
    EXPECT_LT(link.peerTrip(PLAYER, OTHER), 0.0);
    link.setConditions(PLAYER, {});
    link.setConditions(OTHER, {});
    EXPECT_EQ(0.0, link.peerTrip(PLAYER, OTHER));
}

}  // namespace
