#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "core/Packet.h"
#include "session/MasterServerMessage.h"
#include "support/EngineScope.h"

namespace {

using Message = MasterServerMessage;
// A pairing as the host's match tells it: host first, guest second, as
// player numbers.
using Pairs = std::vector<std::pair<int, int>>;

constexpr uint16_t FIRST_PORT = 40000;

// Player n sends from 127.0.0.1 port 40000 + n.
NetAddress player(int n) {
    return NetAddress(0x7F000001u, uint16_t(FIRST_PORT + n));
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
        Packet datagram(Packet::NETWORK, 256);
        Message::writeHeartbeat(datagram, heartbeat);
        arrive(n, datagram, after);
    }

    void leave(int n) {
        Packet datagram(Packet::NETWORK, 64);
        Message::writeLeave(datagram);
        arrive(n, datagram, 0.1);
    }

    void arrive(int n, Packet& datagram, double after) {
        now += after;
        datagram.rewindToRead();
        datagram.address = player(n);
        matchmaker.receive(datagram, now);
        matchmaker.forgetSilent(now);
    }

    EngineScope scope;
    Replies replies;
    Matchmaker matchmaker{settings(), replies};
    double now = 0.0;
};

// Who pairs with whom: each case registers players 0, 1, 2, ... in turn with
// the heartbeats given.
TEST_F(MatchmakerTest, OnlyRegistrantsOfOneGamePair) {
    Message::Heartbeat otherProduct = registration();
    otherProduct.productId = "ZRKXmasdemoPlus";
    Message::Heartbeat hostsAtOnce = registration();
    hostsAtOnce.bDoNotMatch = true;
    struct Case {
        const char* name;
        std::vector<Message::Heartbeat> heartbeats;
        Pairs pairs;
    };
    const Case cases[] = {
        {"two ordinary games: the earlier hosts", {registration(), registration()}, {{0, 1}}},
        {"a friends game and an ordinary game", {friends("red"), registration()}, {}},
        {"two keywords", {friends("red"), friends("blue")}, {}},
        {"one keyword", {friends("red"), friends("blue"), friends("red")}, {{0, 2}}},
        {"two editions", {registration(), otherProduct}, {}},
        {"three of one game", {registration(), registration(), registration()}, {{0, 1}}},
        {"one that hosts at once", {hostsAtOnce, registration()}, {}},
        {"a running host with room", {inGame(1, 2), registration()}, {{0, 1}}},
        {"a full running host", {inGame(2, 2), registration()}, {}},
        {"a running host of another game", {inGame(1, 2), friends("red")}, {}},
        {"a waiting one and a host that starts", {registration(), inGame(1, 4)}, {{1, 0}}},
    };
    for (const Case& c : cases) {
        EngineScope scope;
        Replies output;
        Matchmaker fresh(settings(), output);
        for (size_t i = 0; i < c.heartbeats.size(); ++i) {
            Packet datagram(Packet::NETWORK, 256);
            Message::writeHeartbeat(datagram, c.heartbeats[i]);
            datagram.rewindToRead();
            datagram.address = player(int(i));
            fresh.receive(datagram, double(i));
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

// A waiting registrant is sent to a running host as soon as the host has
// room: when it reports fewer players, or when a guest sent there has not
// come within the join time, whoever's heartbeat comes next.
TEST_F(MatchmakerTest, AWaitingRegistrantGoesToAHostThatGetsRoom) {
    send(0, inGame(2, 2));
    send(1, registration());
    send(0, inGame(1, 2));
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);

    // Player 1 is on its way and takes the last place.
    send(2, registration());
    send(3, friends("red"), 10.0);
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    send(3, friends("red"), 5.1);
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
}

// A guest that arrives frees its place on the way, and the host's room is
// what it reports.
TEST_F(MatchmakerTest, AnArrivedGuestIsCountedOnce) {
    send(0, inGame(1, 3));
    send(1, registration());
    send(0, inGame(2, 3));
    send(2, registration());
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
}

// A guest that has not come within the join time has given up: the player a
// host reports after that is a later guest, whose place is then free.
TEST_F(MatchmakerTest, AGuestThatArrivesIsNotTakenForALateOne) {
    send(0, inGame(1, 3));
    send(1, registration());
    send(2, registration(), 10.0);
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}}), replies.pairs);
    // Player 1 gave up; player 2 arrives.
    send(0, inGame(2, 3), 6.0);
    send(3, registration());
    EXPECT_EQ(Pairs({{0, 1}, {0, 2}, {0, 3}}), replies.pairs);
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

    send(3, inGame(1, 4));
    // Players 0 and 2 keep registering; the host falls silent.
    send(0, friends("blue"), 50.0);
    send(2, friends("red"));
    send(0, friends("blue"), 50.0);
    send(2, friends("red"));
    EXPECT_NE(replies.lines.end(), std::find(replies.lines.begin(), replies.lines.end(),
                                             "forget 127.0.0.1:40003: silent"));
    send(4, registration());
    EXPECT_EQ(Pairs(), replies.pairs);
    EXPECT_EQ(3u, matchmaker.registrantCount());

    send(5, friends("blue"));
    EXPECT_EQ(Pairs({{0, 5}}), replies.pairs);
}

// A running host that starts over and registers waits like anybody else.
TEST_F(MatchmakerTest, AHostThatRegistersAgainIsNoLongerSentGuests) {
    send(0, inGame(1, 4));
    send(0, registration());
    send(1, registration());
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
    send(2, registration());
    EXPECT_EQ(Pairs({{0, 1}}), replies.pairs);
}

TEST_F(MatchmakerTest, ItKeepsNoMoreThanItsCapacity) {
    for (int n = 0; n < 8; ++n) send(n, friends(("keyword" + std::to_string(n)).c_str()));
    send(8, registration());
    send(9, inGame(1, 4));
    send(9, registration());
    EXPECT_EQ(std::vector<std::string>(2, "The matchmaking server is full."), replies.errors);
    EXPECT_EQ(8u, matchmaker.registrantCount());

    leave(3);
    send(8, registration());
    EXPECT_EQ(8u, matchmaker.registrantCount());
    EXPECT_EQ(9, replies.registered);
}

TEST_F(MatchmakerTest, AnotherProductIsRefused) {
    Message::Heartbeat other = registration();
    other.productId = "OtherGame";
    send(0, other);
    send(1, other);
    EXPECT_EQ(std::vector<std::string>(2, "Incompatible game."), replies.errors);
    EXPECT_EQ(Pairs(), replies.pairs);
    EXPECT_EQ(0u, matchmaker.registrantCount());
}

}  // namespace
