#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "core/Packet.h"
#include "net/SenderLogLimiter.h"
#include "session/MasterServerMessage.h"
#include "support/EngineScope.h"

namespace {

using Message = MasterServerMessage;
// A pairing as the host's match tells it: host first, guest second, as
// player numbers.
using Pairs = std::vector<std::pair<int, int>>;

constexpr uint16_t FIRST_PORT = 40000;

// Player n sends from an address of a /16 network of its own, 127.n.0.1 (n
// below 250), port 40000 + n.
NetAddress player(int n) {
    return NetAddress(0x7F000001u + (uint32_t(n % 256) << 16) + (uint32_t(n / 256) << 8),
                      uint16_t(FIRST_PORT + n));
}

// Player n from address a of the /24 k of one /16 (127.250.k.1 + a), port
// 40000 + n.
NetAddress player(int n, int k, int a) {
    return NetAddress(0x7FFA0001u + (uint32_t(k) << 8) + uint32_t(a), uint16_t(FIRST_PORT + n));
}

int playerAt(const NetAddress& address) {
    return address.getPort() - FIRST_PORT;
}

// Reads back every reply the matchmaker sends, as the game reads it.
class Replies : public MatchmakerOutput {
public:
    void send(const Packet& datagram, const NetAddress& to) override {
        Packet arrived(Packet::NETWORK, datagram.getLength());
        arrived.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
        arrived.rewindToRead();
        int type = -1;
        ASSERT_TRUE(Message::readReplyType(arrived, type));
        if (type == Message::MATCH) {
            Message::Match match;
            ASSERT_TRUE(Message::readMatchFields(arrived, match));
            if (match.bHostLocally) pairs.emplace_back(playerAt(to), playerAt(match.peer));
        } else if (type == Message::ERROR_REPLY) {
            UString text;
            ASSERT_TRUE(Message::readErrorFields(arrived, text));
            errors.push_back(text.str());
        } else {
            ASSERT_EQ(Message::REGISTERED, type);
            ++registered;
        }
    }

    void log(const char* line) override { lines.emplace_back(line); }

    Pairs pairs;
    std::vector<std::string> errors;
    int registered = 0;
    std::vector<std::string> lines;
};

class MatchmakerTest : public ::testing::Test {
protected:
    static Matchmaker::Settings settings() {
        Matchmaker::Settings s;
        s.forget = 90.0;
        s.capacity = 8;
        return s;
    }

    static Message::Heartbeat registration() {
        Message::Heartbeat h;
        h.bReplyRequested = true;
        h.productId = "ZRKXmasdemo";
        h.version = 3.6;
        h.maxPlayers = 4;
        return h;
    }

    static Message::Heartbeat friends(const char* keyword) {
        Message::Heartbeat h = registration();
        h.bFriendsGame = true;
        h.keyword = keyword;
        return h;
    }

    // A waiting session's heartbeat, which asks for no reply.
    static Message::Heartbeat lobby() {
        Message::Heartbeat h = registration();
        h.bReplyRequested = false;
        return h;
    }

    static Message::Heartbeat hostsAtOnce() {
        Message::Heartbeat h = registration();
        h.bDoNotMatch = true;
        return h;
    }

    static Message::Heartbeat inGame(int playersHere, int maxPlayers) {
        Message::Heartbeat h = registration();
        h.bInGame = true;
        h.bReplyRequested = false;
        h.playersHere = playersHere;
        h.maxPlayers = maxPlayers;
        return h;
    }

    // Player n's heartbeat arrives `after` seconds after the last datagram.
    void send(int n, const Message::Heartbeat& heartbeat, double after = 0.1) {
        send(player(n), heartbeat, after);
    }

    void send(const NetAddress& from, const Message::Heartbeat& heartbeat, double after = 0.1) {
        Packet datagram(Packet::NETWORK, 256);
        Message::writeHeartbeat(datagram, heartbeat);
        arrive(from, datagram, after);
    }

    // Player n hosts a running game as the game's session makes one: it
    // registers to host at once, then reports its players in game.
    void host(int n, int playersHere, int maxPlayers) { host(player(n), playersHere, maxPlayers); }

    void host(const NetAddress& from, int playersHere, int maxPlayers) {
        send(from, hostsAtOnce());
        send(from, inGame(playersHere, maxPlayers));
    }

    void leave(int n) { leave(player(n)); }

    void leave(const NetAddress& from) {
        Packet datagram(Packet::NETWORK, 64);
        Message::writeLeave(datagram);
        arrive(from, datagram, 0.1);
    }

    // Time passes with nothing received.
    void wait(double seconds) {
        now += seconds;
        matchmaker->advance(now);
    }

    // A fresh matchmaker with these settings, as if the test began anew.
    void restart(const Matchmaker::Settings& s = settings()) {
        matchmaker.reset();
        replies = Replies();
        matchmaker = std::make_unique<Matchmaker>(s, replies);
        now = 0.0;
    }

    void arrive(const NetAddress& from, Packet& datagram, double after) {
        now += after;
        datagram.rewindToRead();
        datagram.address = from;
        matchmaker->receive(datagram, now);
        matchmaker->advance(now);
    }

    size_t linesWith(const std::string& text) const {
        return size_t(std::count_if(
            replies.lines.begin(), replies.lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    EngineScope scope;
    Replies replies;
    std::unique_ptr<Matchmaker> matchmaker = std::make_unique<Matchmaker>(settings(), replies);
    double now = 0.0;
};

// Who pairs with whom: each case's heartbeats arrive in turn, each from the
// player given.
TEST_F(MatchmakerTest, OnlyRegistrantsOfOneGamePair) {
    Message::Heartbeat otherProduct = registration();
    otherProduct.productId = "ZRKXmasdemoPlus";
    using Arrivals = std::vector<std::pair<int, Message::Heartbeat>>;
    struct Case {
        const char* name;
        Arrivals arrivals;
        Pairs pairs;
    };
    const Case cases[] = {
        {"two ordinary games: the earlier hosts",
         {{0, registration()}, {1, registration()}},
         {{0, 1}}},
        {"a friends game and an ordinary game", {{0, friends("red")}, {1, registration()}}, {}},
        {"two keywords", {{0, friends("red")}, {1, friends("blue")}}, {}},
        {"one keyword", {{0, friends("red")}, {1, friends("blue")}, {2, friends("red")}}, {{0, 2}}},
        {"two editions", {{0, registration()}, {1, otherProduct}}, {}},
        {"three of one game",
         {{0, registration()}, {1, registration()}, {2, registration()}},
         {{0, 1}}},
        {"one that hosts at once", {{0, hostsAtOnce()}, {1, registration()}}, {}},
        {"a running host with room",
         {{0, hostsAtOnce()}, {0, inGame(1, 2)}, {1, registration()}},
         {{0, 1}}},
        {"a full running host", {{0, hostsAtOnce()}, {0, inGame(2, 2)}, {1, registration()}}, {}},
        {"a running host of another game",
         {{0, hostsAtOnce()}, {0, inGame(1, 2)}, {1, friends("red")}},
         {}},
        {"a waiting one and a host that starts",
         {{0, registration()}, {1, hostsAtOnce()}, {1, inGame(1, 4)}},
         {{1, 0}}},
        // Only a registration brings a newcomer in.
        {"a matched host whose game runs",
         {{0, registration()}, {1, registration()}, {0, inGame(2, 4)}, {2, registration()}},
         {{0, 1}, {0, 2}}},
        {"a host that never registered",
         {{0, inGame(1, 4)}, {1, registration()}, {2, registration()}},
         {{1, 2}}},
        {"a waiting heartbeat before registering", {{0, lobby()}, {1, registration()}}, {}},
    };
    for (const Case& c : cases) {
        EngineScope scope;
        Replies output;
        Matchmaker fresh(settings(), output);
        double time = 0.0;
        for (const auto& [n, heartbeat] : c.arrivals) {
            Packet datagram(Packet::NETWORK, 256);
            Message::writeHeartbeat(datagram, heartbeat);
            datagram.rewindToRead();
            datagram.address = player(n);
            fresh.receive(datagram, time += 1.0);
        }
        EXPECT_EQ(c.pairs, output.pairs) << c.name;
    }
}

// The partner is found among many registrants of other games.
TEST_F(MatchmakerTest, OneKeywordAmongManyFindsItsPartner) {
    EngineScope scope;
    Replies output;
    Matchmaker::Settings large = settings();
    large.capacity = 4096;
    Matchmaker crowded(large, output);
    const auto register_ = [&](int n, const Message::Heartbeat& h) {
        Packet datagram(Packet::NETWORK, 256);
        Message::writeHeartbeat(datagram, h);
        datagram.rewindToRead();
        datagram.address = player(n);
        crowded.receive(datagram, 1.0);
    };
    for (int n = 0; n < 1000; ++n) {
        register_(n, friends(("keyword" + std::to_string(n)).c_str()));
    }
    register_(1000, friends("keyword617"));
    register_(1001, registration());
    EXPECT_EQ(Pairs({{617, 1000}}), output.pairs);
    EXPECT_EQ(1002, output.registered);
}

// One datagram from a sender it does not know, claiming a running game with
// room for everybody, draws nobody: the players pair among themselves.
TEST_F(MatchmakerTest, AHostNobodyRegisteredGetsNoGuests) {
    send(0, inGame(0, 255));
    for (int n = 1; n <= 8; ++n) send(n, registration());
    EXPECT_EQ(Pairs({{1, 2}, {3, 4}, {5, 6}, {7, 8}}), replies.pairs);
    EXPECT_EQ(1u, linesWith("dropped 127.0.0.1:40000: not registered"));
    EXPECT_EQ(4u, matchmaker->registrantCount()) << "the hosts";
}

// A registered host that reports more room than any game has gets no more
// guests than a game of four takes, its own player counted.
TEST_F(MatchmakerTest, PlayerCountsAreHeldToWhatTheGameAllows) {
    host(0, 0, 255);
    send(1, registration());
    send(0, inGame(2, 255), 4.0);
    for (int n = 2; n <= 4; ++n) send(n, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}, {0, 3}}), replies.pairs);
    EXPECT_EQ(1u, linesWith("host 127.0.0.1:40000: 1 of 4 players"));
}

// A waiting registrant is sent to a running host as soon as the host reports
// room.
TEST_F(MatchmakerTest, AWaitingRegistrantGoesToAHostThatGetsRoom) {
    host(0, 2, 2);
    send(1, registration());
    EXPECT_EQ(Pairs(), replies.pairs);
    send(0, inGame(1, 2));
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
}

// A full game sends no heartbeats, so its host is forgotten as silent; when
// a player leaves the game its in-game heartbeat brings it back. A host that
// left, before or after it was forgotten, is not brought back.
TEST_F(MatchmakerTest, AFullHostForgottenForItsSilenceComesBackWithRoom) {
    host(0, 2, 2);
    host(1, 2, 2);
    host(4, 2, 2);
    leave(1);
    send(2, registration(), 100.0);
    EXPECT_EQ(1u, linesWith("forget 127.0.0.1:40000: silent"));
    leave(4);
    send(0, inGame(1, 2));
    send(1, inGame(1, 2));
    send(4, inGame(1, 2));
    EXPECT_EQ(1u, linesWith("dropped 127.1.0.1:40001: not registered"));
    EXPECT_EQ(1u, linesWith("dropped 127.4.0.1:40004: not registered"));
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 2}}), replies.pairs);
}

// A guest that arrives frees its place on the way, and the host's room is
// what it reports.
TEST_F(MatchmakerTest, AnArrivedGuestIsCountedOnce) {
    host(0, 1, 3);
    send(1, registration());
    send(0, inGame(2, 3));
    send(2, registration());
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
}

// A guest that its host has not counted by the end of its join time did not
// come, unless its count named nobody, or the host, whose guests came
// before, sent nothing within REPORT_AFTER_MATCH of the guests' sending (a
// game with room reports 5 s after a match; a full one says nothing). The
// network of a guest that did not come is kept away from that host; a host
// whose named no-shows are two more than one network's takes no newcomers.
// Player 0 runs a game whose first guest came, then reports its count and
// is sent the guests of the networks listed; after their join time a
// player of a new network (20) and one more of the first guest's network
// (21) register.
TEST_F(MatchmakerTest, HowAGuestThatWasNotCountedIsJudged) {
    struct Case {
        const char* name;
        int playersHere;
        std::vector<int> guestNetworks;
        // What the host reports 5 s after the guests were sent; none when
        // it says nothing.
        int reported;
        bool bSilent;
        bool bProbation;
        Pairs pairsAfter;
    };
    const Case cases[] = {
        {"it said nothing: its game filled", 2, {1, 2}, -1, true, false, {{20, 21}}},
        {"it reported without them", 2, {1, 2}, 2, false, false, {{0, 20}}},
        {"three networks' guests", 1, {1, 2, 3}, 1, false, true, {{20, 21}}},
        {"one network's guests", 1, {1, 1, 1}, 1, false, false, {{0, 20}}},
        {"one of two came: either may be the one", 1, {1, 2}, 2, false, false, {{0, 20}, {0, 21}}},
        {"a player left: it may hide one that came",
         2,
         {1, 2},
         1,
         false,
         false,
         {{0, 20}, {0, 21}}},
    };
    for (const Case& c : cases) {
        restart();
        host(0, 1, 4);
        send(9, registration());
        send(0, inGame(2, 4), 4.0);
        send(0, inGame(c.playersHere, 4), Matchmaker::GUEST_JOIN_TIME);
        // Guest i from 127.(100 + its network).0.(1 + i).
        const auto guest = [&](int n, int network, int i) {
            return NetAddress(0x7F000001u + (uint32_t(100 + network) << 16) + uint32_t(i),
                              uint16_t(FIRST_PORT + n));
        };
        for (size_t i = 0; i < c.guestNetworks.size(); ++i) {
            send(guest(1 + int(i), c.guestNetworks[i], int(i)), registration());
        }
        ASSERT_EQ(1 + c.guestNetworks.size(), replies.pairs.size()) << c.name;
        if (c.reported >= 0) send(0, inGame(c.reported, 4), 5.0);
        wait(Matchmaker::GUEST_JOIN_TIME);
        EXPECT_EQ(c.bSilent, linesWith("silent 127.0.0.1:40000") == 1) << c.name;
        EXPECT_EQ(c.bProbation, linesWith("probation 127.0.0.1:40000") == 1) << c.name;
        replies.pairs.clear();
        send(20, registration());
        send(guest(21, c.guestNetworks[0], 9), registration());
        EXPECT_EQ(c.pairsAfter, replies.pairs) << c.name;
    }
}

// A host that reports each guest it is sent and then reports it gone again
// gets, within the join time, no more guests than it had free places: the
// other players pair with each other. Its guests counted, it is sent more
// once their join time is over.
TEST_F(MatchmakerTest, AHostThatCyclesItsCountGetsItsFreePlacesAndNoMore) {
    host(0, 1, 4);
    for (int n = 1; n <= 7; ++n) {
        const size_t before = replies.pairs.size();
        send(n, registration());
        if (replies.pairs.size() > before && replies.pairs.back().first == 0) {
            send(0, inGame(4, 4));
            send(0, inGame(1, 4));
        }
    }
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}, {0, 3}, {4, 5}, {6, 7}}), replies.pairs);
    send(0, inGame(1, 4), Matchmaker::GUEST_JOIN_TIME);
    send(8, registration());
    EXPECT_EQ(std::make_pair(0, 8), replies.pairs.back());
    EXPECT_EQ(0u, linesWith("probation "));
}

// Running hosts whose guests came take turns at the guests by network: the
// /16 holding the fewest guests on their way goes first, so four hosts of
// one address take no more turns than one host of another /16.
TEST_F(MatchmakerTest, HostsOfOneNetworkTakeTurnsWithOthers) {
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    std::vector<NetAddress> hosts;
    for (int n = 0; n < 4; ++n) hosts.push_back(behindRouter(n));
    hosts.push_back(player(5));
    // Each host's game is filled by a guest that came, and then two of its
    // players leave: it has shown it takes guests, and has room for two.
    for (size_t i = 0; i < hosts.size(); ++i) {
        host(hosts[i], 3, 4);
        send(10 + int(i), registration());
        send(hosts[i], inGame(4, 4), 4.0);
    }
    ASSERT_EQ(5u, replies.pairs.size());
    wait(Matchmaker::GUEST_JOIN_TIME);
    for (const NetAddress& host : hosts) send(host, inGame(2, 4));
    replies.pairs.clear();
    for (int n = 20; n < 26; ++n) send(n, registration());
    std::vector<bool> toTheRouter;
    for (const auto& pair : replies.pairs) toTheRouter.push_back(pair.first != 5);
    EXPECT_EQ(std::vector<bool>({true, false, true, false, true, true}), toTheRouter);
}

// A guest that registers again within the retry time is not sent to the
// host it was sent to: when that host is its only possible partner, it
// waits, until the retry time is over. Another player of its address may go
// there.
TEST_F(MatchmakerTest, AGuestThatRegistersAgainIsNotSentToThatHostAgain) {
    host(0, 1, 4);
    send(1, registration());
    send(0, inGame(2, 4), 4.0);
    send(0, inGame(1, 4), 4.0);
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    send(1, registration(), Matchmaker::GUEST_JOIN_TIME);
    const NetAddress sameAddress(player(1).getIP(), 41001);
    send(sameAddress, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 1001}}), replies.pairs);
    host(2, 1, 4);
    EXPECT_EQ(Pairs({{0, 1}, {0, 1001}, {2, 1}}), replies.pairs);
    leave(2);

    send(3, registration());
    send(0, inGame(3, 4), 4.0);
    send(3, registration(), Matchmaker::GUEST_JOIN_TIME);
    send(0, inGame(2, 4));
    EXPECT_EQ(4u, replies.pairs.size());
    send(0, inGame(2, 4), Matchmaker::GUEST_RETRY_TIME);
    send(3, registration());
    EXPECT_EQ(std::make_pair(0, 3), replies.pairs.back());
    EXPECT_EQ(5u, replies.pairs.size());
}

// One sender that registers again at once after every match is matched
// once: told to host, it counts as a host for its guest's join time,
// whatever it says; then it goes to the back of the line.
TEST_F(MatchmakerTest, ARegistrantThatRegistersAgainAfterEveryMatchEarnsItsPlaceOnce) {
    send(0, registration());
    for (int n = 1; n <= 8; ++n) {
        send(n, registration(), 0.25);
        send(0, registration(), 0.0);
    }
    EXPECT_EQ(Pairs({{0, 1}, {2, 3}, {4, 5}, {6, 7}}), replies.pairs);
    send(0, registration(), Matchmaker::GUEST_JOIN_TIME);
    EXPECT_EQ(std::make_pair(8, 0), replies.pairs.back());
}

// A sender sent as a guest goes as a guest again only once the join time is
// over; meanwhile it waits in line to host.
TEST_F(MatchmakerTest, ASenderGoesAsAGuestOncePerJoinTime) {
    host(10, 1, 4);
    send(0, registration());
    EXPECT_EQ(Pairs({{10, 0}}), replies.pairs);
    send(0, registration());
    host(11, 1, 4);
    EXPECT_EQ(Pairs({{10, 0}}), replies.pairs);
    send(0, registration(), Matchmaker::GUEST_JOIN_TIME);
    EXPECT_EQ(Pairs({{10, 0}, {11, 0}}), replies.pairs);
}

// A guest goes to a running host whose guests came before, else to the
// earliest in line, else to a running host none of whose guests came yet,
// which has one guest on its way at a time.
TEST_F(MatchmakerTest, ProvenHostsFirstThenTheLineThenUnprovenHosts) {
    host(0, 1, 4);
    host(1, 1, 4);
    send(2, registration());
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 2}, {1, 3}}), replies.pairs);
    send(1, inGame(2, 4), 4.0);
    send(4, registration());
    send(5, registration());
    EXPECT_EQ(Pairs({{0, 2}, {1, 3}, {1, 4}, {1, 5}}), replies.pairs);
    // Host 1's game is full with its guests on their way, and host 0 has its
    // one on its way: the next two pair with each other.
    send(6, registration());
    send(7, registration());
    EXPECT_EQ(std::make_pair(6, 7), replies.pairs.back());
    // Host 0's guest did not come: it gets the next.
    wait(Matchmaker::GUEST_JOIN_TIME);
    send(8, registration());
    EXPECT_EQ(std::make_pair(0, 8), replies.pairs.back());
}

// Hosts none of whose guests came yet have one guest on their way at a time
// for their whole /16: a crowd of them spread over its addresses and /24s
// costs the players one guest at a time, while the others pair with each
// other.
TEST_F(MatchmakerTest, UnprovenHostsOfOneNetworkTakeOneGuestAtATime) {
    for (int a = 0; a < 4; ++a) host(player(10 + a, a, 0), 1, 4);
    host(20, 1, 4);
    for (int n = 30; n < 34; ++n) send(n, registration());
    EXPECT_EQ(Pairs({{20, 30}, {10, 31}, {32, 33}}), replies.pairs);
}

// A registrant that repeats itself costs the server an answer a second and
// the log nothing, while a heartbeat that changes its state is logged, at a
// bounded rate.
TEST_F(MatchmakerTest, ARegisteredSenderThatRepeatsItselfIsAnsweredAndLoggedSparingly) {
    for (int i = 0; i < 1000; ++i) send(0, registration(), 0.01);
    EXPECT_GE(replies.registered, 9);
    EXPECT_LE(replies.registered, 10);
    EXPECT_EQ(1u, linesWith("register 127.0.0.1:40000"));
    leave(0);

    host(1, 1, 4);
    for (int i = 0; i < 1000; ++i) send(1, inGame(1, 4), 0.001);
    EXPECT_EQ(1u, linesWith("host 127.1.0.1:40001"));
    for (int i = 0; i < 1000; ++i) send(1, inGame(1 + i % 2, 4), 0.001);
    EXPECT_EQ(size_t(SenderLogLimiter::LINES_PER_WINDOW), linesWith(" 127.1.0.1:40001"));
    send(2, registration(), SenderLogLimiter::WINDOW_SECONDS);
    EXPECT_EQ(1u, linesWith("more lines about 127.1.0.1:40001 were not logged"));
}

// Players behind one router that pair with each other hold no place, and
// pair as many as they are; they register as many as they are, and games
// that run behind the address take its players too.
TEST_F(MatchmakerTest, PlayersBehindOneRouterPairAsManyAsTheyAre) {
    Matchmaker::Settings roomy = settings();
    roomy.capacity = 64;
    restart(roomy);
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    for (int n = 0; n < 16; ++n) send(behindRouter(n), registration());
    EXPECT_EQ(8u, replies.pairs.size());
    EXPECT_EQ(0u, matchmaker->registrantCount());

    for (int n = 0; n < 6; ++n) host(behindRouter(100 + n), 1, 4);
    for (int n = 0; n < 12; ++n) send(behindRouter(200 + n), registration());
    EXPECT_EQ(20u, replies.pairs.size());
    for (int n = 0; n < 40; ++n) {
        send(behindRouter(300 + n), friends(("k" + std::to_string(n)).c_str()));
    }
    EXPECT_TRUE(replies.errors.empty());
    EXPECT_EQ(46u, matchmaker->registrantCount());
}

// Registrants that change their game, leave or fall silent are no longer
// anybody's partner.
TEST_F(MatchmakerTest, AnyoneWhoLeavesAGameIsNoLongerItsPartner) {
    send(0, friends("red"));
    send(0, friends("blue"));
    send(1, friends("red"));
    EXPECT_EQ(Pairs(), replies.pairs);

    leave(1);
    send(2, friends("red"));
    EXPECT_EQ(Pairs(), replies.pairs);

    host(3, 1, 4);
    // Players 0 and 2 keep registering; the host falls silent.
    send(0, friends("blue"), 50.0);
    send(2, friends("red"));
    send(0, friends("blue"), 50.0);
    send(2, friends("red"));
    EXPECT_EQ(1u, linesWith("forget 127.3.0.1:40003: silent"));
    send(4, registration());
    EXPECT_EQ(Pairs(), replies.pairs);
    EXPECT_EQ(3u, matchmaker->registrantCount());

    send(5, friends("blue"));
    EXPECT_EQ(Pairs({{0, 5}}), replies.pairs);
}

// A running host that starts over and registers waits like anybody else.
TEST_F(MatchmakerTest, AHostThatRegistersAgainIsNoLongerSentGuests) {
    host(0, 1, 4);
    send(0, registration());
    send(1, registration());
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    send(2, registration());
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
}

TEST_F(MatchmakerTest, ItKeepsNoMoreThanItsCapacity) {
    for (int n = 0; n < 8; ++n) send(n, friends(("keyword" + std::to_string(n)).c_str()));
    send(8, registration());
    send(9, registration());
    EXPECT_EQ(std::vector<std::string>(2, "The matchmaking server is full."), replies.errors);
    EXPECT_EQ(8u, matchmaker->registrantCount());

    leave(3);
    send(8, registration());
    EXPECT_EQ(8u, matchmaker->registrantCount());
    EXPECT_EQ(9, replies.registered);
}

// A full server gives a newcomer of a network that holds less the place of
// the newest registrant of the network that holds the most, /16s first;
// a newcomer of that network itself is refused.
TEST_F(MatchmakerTest, AFullServerSharesItsPlacesByNetwork) {
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    const auto game = [](int n) { return friends(("k" + std::to_string(n)).c_str()); };
    for (int n = 0; n < 7; ++n) send(behindRouter(n), game(n));
    send(1, game(100));
    EXPECT_EQ(8u, matchmaker->registrantCount());
    // Another /16 takes the router's newest place.
    send(2, game(101));
    EXPECT_EQ(1u, linesWith("forget 127.0.0.1:50006: its place went to 127.2.0.1:40002"));
    // The router's own newcomer is refused: nobody holds more.
    send(behindRouter(7), game(7));
    EXPECT_EQ(std::vector<std::string>(1, "The matchmaking server is full."), replies.errors);
    EXPECT_EQ(1u, linesWith("refuse 127.0.0.1:50007: full"));
    // Another address of the router's /24 takes a place of the router.
    send(NetAddress(0x7F000002u, 50100), game(8));
    EXPECT_EQ(1u, linesWith("forget 127.0.0.1:50005: its place went to 127.0.0.2:50100"));
    EXPECT_EQ(8u, matchmaker->registrantCount());
}

// A registrant that asks to host at once holds a place only while its game
// may yet begin: one that shows no game within a join time of its
// registration is forgotten, however often it registers again; one whose
// game runs stays.
TEST_F(MatchmakerTest, AHostAtOnceThatShowsNoGameIsForgotten) {
    send(0, hostsAtOnce());
    host(1, 1, 4);
    send(0, hostsAtOnce(), 10.0);
    wait(Matchmaker::GUEST_JOIN_TIME - 10.0 + 0.1);
    EXPECT_EQ(1u, linesWith("forget 127.0.0.1:40000: showed no game to host"));
    EXPECT_EQ(1u, matchmaker->registrantCount());
    // Registering to be matched instead makes it a registrant like any
    // other.
    send(2, hostsAtOnce());
    send(2, registration(), 1.0);
    wait(Matchmaker::GUEST_JOIN_TIME);
    EXPECT_EQ(0u, linesWith("forget 127.2.0.1:40002"));
}

// A host none of whose guests came yet is sent one at a time, so that one
// that does not come is named: its /16 alone is kept away from the host, and
// a guest that came is never taken for it.
TEST_F(MatchmakerTest, ANoShowIsNamedAndItsNetworkAloneIsKeptAway) {
    host(0, 1, 4);
    send(1, registration());
    send(2, registration());
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    // Player 1 never comes; player 2, waiting, goes when its join time ends.
    wait(Matchmaker::GUEST_JOIN_TIME);
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
    send(0, inGame(2, 4), 4.0);
    // Another of player 1's /16 waits; another of player 2's goes.
    send(NetAddress(player(1).getIP() + 256, 41001), registration());
    send(NetAddress(player(2).getIP() + 256, 41002), registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}, {0, 1002}}), replies.pairs);
}

// A session whose game does not begin stops and leaves at once: of two
// partners whose game did not begin, the one that said nothing failed the
// match, and it counts against its network. A running host's count is taken
// as its word about a guest that said nothing; a guest that left failed to
// get in, unless guests came to that host before. Each case pairs player 1
// with player 2 (host first) and lets the join time pass.
TEST_F(MatchmakerTest, AFailedMatchCountsAgainstTheSideThatSaidNothing) {
    struct Case {
        const char* name;
        // Player 1's game: 0 in line, 1 running, 2 running with a guest
        // that came.
        int host;
        bool bHostLeaves;
        bool bGuestLeaves;
        const char* counted;
    };
    const Case cases[] = {
        {"the host left", 0, true, false, "127.2.0.1"},
        {"the guest left", 0, false, true, "127.1.0.1"},
        {"both left", 0, true, true, nullptr},
        {"neither left", 0, false, false, "127.1.0.1 127.2.0.1"},
        {"a host that let nobody in: the guest left", 1, false, true, "127.1.0.1"},
        {"a host that let nobody in: the guest said nothing", 1, false, false, "127.2.0.1"},
        {"a host that let guests in: the guest said nothing", 2, false, false, "127.2.0.1"},
        {"a host that let guests in: the guest left", 2, false, true, nullptr},
    };
    for (const Case& c : cases) {
        restart();
        if (c.host == 0) {
            send(1, registration());
        } else {
            host(1, 1, 4);
        }
        if (c.host == 2) {
            send(9, registration());
            send(1, inGame(2, 4), 4.0);
            wait(Matchmaker::GUEST_JOIN_TIME);
        }
        send(2, registration());
        ASSERT_EQ(std::make_pair(1, 2), replies.pairs.back()) << c.name;
        if (c.bHostLeaves) leave(1);
        if (c.bGuestLeaves) leave(2);
        if (c.host > 0) send(1, inGame(c.host, 4), 5.0);
        wait(Matchmaker::GUEST_JOIN_TIME + 1.0);
        std::vector<std::string> counted;
        for (const std::string& line : replies.lines) {
            if (line.rfind("failed match: counted against ", 0) == 0) {
                counted.push_back(line.substr(30, line.find(':', 30) - 30));
            }
        }
        std::string names;
        for (const std::string& name : counted) names += (names.empty() ? "" : " ") + name;
        EXPECT_EQ(c.counted ? c.counted : "", names) << c.name;
    }
}

// Registrants of a network that holds two failed matches more than
// another's are not paired with its registrants: they pair with each other,
// and the others with each other.
TEST_F(MatchmakerTest, NetworksThatFailMatchesArePairedWithEachOther) {
    // Griefers of the /24s of one /16 fail two matches with players who leave.
    for (int n = 0; n < 2; ++n) {
        send(10 + n, registration());
        send(player(20 + n, n, 0), registration());
        leave(10 + n);
    }
    wait(Matchmaker::GUEST_JOIN_TIME);
    ASSERT_EQ(2u, linesWith("failed match: counted against 127.250."));
    replies.pairs.clear();
    send(12, registration());
    send(player(22, 2, 0), registration());
    send(player(23, 3, 0), registration());
    send(13, registration());
    EXPECT_EQ(Pairs({{22, 23}, {12, 13}}), replies.pairs);
    // The failed matches are forgotten in time: the last of them, of the
    // griefers paired with each other, once its join time is over. (The
    // hosts whose games never began leave the line.)
    wait(Matchmaker::GUEST_JOIN_TIME + 1.0);
    leave(12);
    leave(player(22, 2, 0));
    replies.pairs.clear();
    send(14, registration(), Matchmaker::NO_SHOW_MEMORY);
    send(player(24, 4, 0), registration());
    EXPECT_EQ(Pairs({{14, 24}}), replies.pairs);
}

TEST_F(MatchmakerTest, AnotherProductIsRefused) {
    Message::Heartbeat other = registration();
    other.productId = "OtherGame";
    send(0, other);
    send(1, other);
    EXPECT_EQ(std::vector<std::string>(2, "Incompatible game."), replies.errors);
    EXPECT_EQ(Pairs(), replies.pairs);
    EXPECT_EQ(0u, matchmaker->registrantCount());
}

// Whatever one sender sends that is dropped or refused, its lines are held
// to a few in each window; the count of the others follows once the window
// is over. Another sender has lines of its own.
TEST_F(MatchmakerTest, LinesAboutDroppedDatagramsAreHeldBackForEachSender) {
    Message::Heartbeat other = registration();
    other.productId = "OtherGame";
    uint8_t notARequest[] = {0x55, 0x55};
    for (int i = 0; i < 10; ++i) {
        send(0, inGame(1, 4), 0.01);
        send(0, other, 0.01);
        Packet junk(Packet::NETWORK, 16);
        junk.doBytes(notARequest, sizeof notARequest);
        arrive(player(0), junk, 0.01);
    }
    send(1, inGame(1, 4));
    const size_t held = SenderLogLimiter::LINES_PER_WINDOW;
    EXPECT_EQ(held, linesWith(" 127.0.0.1:40000: "));
    EXPECT_EQ(1u, linesWith("dropped 127.1.0.1:40001: not registered"));

    send(2, registration(), SenderLogLimiter::WINDOW_SECONDS);
    EXPECT_EQ(1u, linesWith(std::to_string(30 - held) +
                            " more lines about 127.0.0.1:40000 were not logged"));
    send(0, inGame(1, 4));
    EXPECT_EQ(held + 1, linesWith(" 127.0.0.1:40000: "));
}

}  // namespace
