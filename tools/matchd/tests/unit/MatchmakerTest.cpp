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

// Player n sends from an address of a network of its own, 127.x.y.1 with
// x.y = n, port 40000 + n.
NetAddress player(int n) {
    return NetAddress(0x7F000001u + (uint32_t(n) << 8), uint16_t(FIRST_PORT + n));
}

// Player n from address a of network k (127.64.k.1 + a), port 40000 + n.
NetAddress player(int n, int k, int a) {
    return NetAddress(0x7F400001u + (uint32_t(k) << 8) + uint32_t(a), uint16_t(FIRST_PORT + n));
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
        s.perAddress = 4;
        s.hostsPerAddress = 2;
        s.hostsPerNetwork = 3;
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
    for (int n = 1; n <= 4; ++n) send(n, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}, {0, 3}}), replies.pairs);
    EXPECT_EQ(1u, linesWith("host 127.0.0.1:40000: 1 of 4 players"));
}

// A waiting registrant is sent to a running host as soon as the host reports
// room. A host whose guests on their way fill its game, and that says
// nothing after they would have come, has filled: a full game sends no
// heartbeat. It counts as full until it reports again.
TEST_F(MatchmakerTest, AWaitingRegistrantGoesToAHostThatGetsRoom) {
    host(0, 2, 2);
    send(1, registration());
    send(0, inGame(1, 2));
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);

    // Player 1 is on its way and takes the last place.
    send(2, registration());
    wait(Matchmaker::GUEST_JOIN_TIME);
    send(3, friends("red"));
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    EXPECT_EQ(1u, linesWith("silent 127.0.0.1:40000: counted as full until it reports"));
    EXPECT_EQ(0u, linesWith("probation "));
    // A player leaves its game.
    send(0, inGame(1, 2));
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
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
    EXPECT_EQ(1u, linesWith("dropped 127.0.1.1:40001: not registered"));
    EXPECT_EQ(1u, linesWith("dropped 127.0.4.1:40004: not registered"));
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
// come, unless the host fell silent with a game the guests on their way
// would fill. The network of a guest that did not come is kept away from
// that host; a host whose no-shows are two more than one network's guests
// takes no newcomers. Player 0 hosts the guests of the networks listed, and
// after their join time a player of a new network (20) and one more of the
// first guest's network (21) register.
TEST_F(MatchmakerTest, HowAGuestThatWasNotCountedIsJudged) {
    struct Case {
        const char* name;
        int playersHere;
        std::vector<int> guestNetworks;
        // The host reports after its guests would have come, counting none.
        bool bReportsAfterwards;
        bool bSilent;
        bool bProbation;
        Pairs pairsAfter;
    };
    const Case cases[] = {
        {"the guests would fill its silent game", 2, {1, 2}, false, true, false, {{20, 21}}},
        {"its game had room for them", 1, {1, 2}, false, false, false, {{0, 20}}},
        {"it reported without them", 2, {1, 2}, true, false, false, {{0, 20}}},
        {"three networks' guests", 1, {1, 2, 3}, true, false, true, {{20, 21}}},
        {"one network's guests", 1, {1, 1, 1}, true, false, false, {{0, 20}}},
    };
    for (const Case& c : cases) {
        restart();
        host(0, c.playersHere, 4);
        for (size_t i = 0; i < c.guestNetworks.size(); ++i) {
            send(player(1 + int(i), c.guestNetworks[i], int(i)), registration());
        }
        ASSERT_EQ(c.guestNetworks.size(), replies.pairs.size()) << c.name;
        if (c.bReportsAfterwards) {
            send(0, inGame(c.playersHere, 4), Matchmaker::GUEST_ARRIVAL_TIME + 1.0);
        }
        wait(Matchmaker::GUEST_JOIN_TIME);
        EXPECT_EQ(c.bSilent, linesWith("silent 127.0.0.1:40000") == 1) << c.name;
        EXPECT_EQ(c.bProbation, linesWith("probation 127.0.0.1:40000") == 1) << c.name;
        replies.pairs.clear();
        send(20, registration());
        send(player(21, c.guestNetworks[0], 9), registration());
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

// One address runs a few hosts that take guests, and they take no more
// guests together within the join time than as many games have free
// places, however often they leave and come back.
TEST_F(MatchmakerTest, OneAddressRunsAFewHostsThatTakeGuests) {
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    for (int n = 0; n < 4; ++n) {
        send(behindRouter(n), hostsAtOnce());
        send(behindRouter(n), inGame(1, 4));
    }
    EXPECT_EQ(2u, linesWith("too many hosts from its address"));
    const auto playersOfRouter = [&] {
        int count = 0;
        for (const auto& [hostPort, guest] : replies.pairs) count += hostPort >= 10000;
        return count;
    };
    for (int n = 1; n <= 8; ++n) send(n, registration());
    EXPECT_EQ(6, playersOfRouter());
    EXPECT_EQ(Pairs({{7, 8}}), Pairs(replies.pairs.end() - 1, replies.pairs.end()));
    std::set<int> hosts;
    for (const auto& pair : replies.pairs) hosts.insert(pair.first);
    EXPECT_EQ(std::set<int>({10000, 10001, 7}), hosts);

    // Others of the address run hosts in their place, and take no guests
    // until the join time is over.
    leave(behindRouter(0));
    leave(behindRouter(1));
    send(behindRouter(2), inGame(1, 4));
    send(behindRouter(3), inGame(1, 4));
    send(9, registration());
    send(10, registration());
    EXPECT_EQ(6, playersOfRouter());
    send(behindRouter(2), inGame(1, 4), Matchmaker::GUEST_JOIN_TIME);
    send(11, registration());
    EXPECT_EQ(7, playersOfRouter());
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
    host(11, 1, 4);
    send(0, registration());
    send(0, registration());
    EXPECT_EQ(Pairs({{10, 0}}), replies.pairs);
    send(1, registration());
    EXPECT_EQ(Pairs({{10, 0}, {11, 1}}), replies.pairs);
    send(0, registration(), Matchmaker::GUEST_JOIN_TIME);
    EXPECT_EQ(Pairs({{10, 0}, {11, 1}, {11, 0}}), replies.pairs);
}

// Running hosts with room take turns, and those whose guests came go first.
TEST_F(MatchmakerTest, RunningHostsTakeTurnsAndProvenHostsGoFirst) {
    host(0, 1, 4);
    host(1, 1, 4);
    send(2, registration());
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 2}, {1, 3}}), replies.pairs);
    send(0, inGame(1, 4));
    send(1, inGame(2, 4));
    for (int n = 4; n <= 6; ++n) send(n, registration());
    EXPECT_EQ(Pairs({{0, 2}, {1, 3}, {1, 4}, {1, 5}, {0, 6}}), replies.pairs);
}

// One network holds a few games' share: of hosts, running or told to host,
// and of the guests it sends within the join time.
TEST_F(MatchmakerTest, OneNetworkHoldsAFewGamesShare) {
    Matchmaker::Settings roomy = settings();
    roomy.capacity = 64;
    restart(roomy);
    for (int a = 0; a < 4; ++a) host(player(10 + a, 1, a), 1, 4);
    EXPECT_EQ(1u, linesWith("refuse 127.64.1.4:40013: too many hosts from its network"));

    restart(roomy);
    for (int a = 0; a < 4; ++a) {
        send(player(30 + a, 3, a), friends(("k" + std::to_string(a)).c_str()));
    }
    for (int a = 0; a < 4; ++a) send(40 + a, friends(("k" + std::to_string(a)).c_str()));
    EXPECT_EQ(Pairs({{30, 40}, {31, 41}, {32, 42}}), replies.pairs);

    restart(roomy);
    for (int n = 0; n < 4; ++n) host(n, 1, 4);
    for (int a = 0; a < 10; ++a) send(player(50 + a, 5, a), registration());
    EXPECT_EQ(9u, replies.pairs.size());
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
    EXPECT_EQ(1u, linesWith("host 127.0.1.1:40001"));
    for (int i = 0; i < 1000; ++i) send(1, inGame(1 + i % 2, 4), 0.001);
    EXPECT_EQ(size_t(SenderLogLimiter::LINES_PER_WINDOW), linesWith(" 127.0.1.1:40001"));
    send(2, registration(), SenderLogLimiter::WINDOW_SECONDS);
    EXPECT_EQ(1u, linesWith("more lines about 127.0.1.1:40001 were not logged"));
}

// Players behind one router that pair with each other do not count against
// their address, and pair as many as they are. One of them told to expect a
// guest from elsewhere still counts, as a registrant and as a host, so that
// registrants that only pose as hosts take no more than their address's
// share of the others.
TEST_F(MatchmakerTest, PlayersBehindOneRouterPairAsManyAsTheyAre) {
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    for (int n = 0; n < 16; ++n) send(behindRouter(n), registration());
    EXPECT_EQ(8u, replies.pairs.size());
    EXPECT_TRUE(replies.errors.empty());
    EXPECT_EQ(0u, matchmaker->registrantCount());

    for (int n = 0; n < 4; ++n) {
        const std::string keyword = "k" + std::to_string(n);
        send(behindRouter(100 + n), friends(keyword.c_str()));
        send(1 + n, friends(keyword.c_str()));
    }
    EXPECT_EQ(Pairs({{10100, 1}, {10101, 2}}),
              Pairs(replies.pairs.begin() + 8, replies.pairs.end()));
    send(behindRouter(200), registration());
    EXPECT_EQ(std::vector<std::string>{"Too many players from your address."}, replies.errors);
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
    EXPECT_EQ(1u, linesWith("forget 127.0.3.1:40003: silent"));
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

// Players behind one router share its address: each address holds its share
// of the capacity and no more, so that one address cannot shut the others
// out.
TEST_F(MatchmakerTest, OneAddressHoldsNoMoreThanItsShare) {
    const auto behindRouter = [](int n) { return NetAddress(0x7F000001u, uint16_t(50000 + n)); };
    for (int n = 0; n < 5; ++n) send(behindRouter(n), friends(("k" + std::to_string(n)).c_str()));
    send(1, registration());
    EXPECT_EQ(std::vector<std::string>{"Too many players from your address."}, replies.errors);
    EXPECT_EQ(5u, matchmaker->registrantCount());
    EXPECT_EQ(1u, linesWith("refuse 127.0.0.1:50004: too many from its address"));

    leave(behindRouter(0));
    send(behindRouter(4), friends("k4"));
    EXPECT_EQ(6, replies.registered);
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
    EXPECT_EQ(1u, linesWith("dropped 127.0.1.1:40001: not registered"));

    send(2, registration(), SenderLogLimiter::WINDOW_SECONDS);
    EXPECT_EQ(1u, linesWith(std::to_string(30 - held) +
                            " more lines about 127.0.0.1:40000 were not logged"));
    send(0, inGame(1, 4));
    EXPECT_EQ(held + 1, linesWith(" 127.0.0.1:40000: "));
}

}  // namespace
