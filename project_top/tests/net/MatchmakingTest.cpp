#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SessionScreens.h"
#include "core/Packet.h"
#include "net/NetConnection.h"
#include "session/MasterServerMessage.h"
#include "support/MatchServerProcess.h"
#include "support/WaitFor.h"

namespace {

using State = ContextNetManager::State;
using Strings = std::vector<std::string>;

// Internet sessions against the project's matchmaking server, started on a
// free loopback port for each test.
class MatchmakingTest : public SessionScreens {
protected:
    void SetUp() override {
        SessionScreens::SetUp();
        matchd = std::make_unique<MatchServerProcess>(root, 1.0, 30.0);
        ASSERT_TRUE(matchd->isListening());
        setMatchServer(NetAddress(LOOPBACK, uint16_t(matchd->port())));
    }

    void TearDown() override {
        SessionScreens::TearDown();
        matchd.reset();
    }

    static bool playing(const ContextNetManager* screen) {
        return screen->state == State::STATE_PLAYING;
    }

    static std::string matchedWith(const ContextNetManager* partner) {
        return "Matched with: 127.0.0.1:" + std::to_string(partner->_connection->address.getPort());
    }

    std::unique_ptr<MatchServerProcess> matchd;
};

TEST_F(MatchmakingTest, TwoRegistrantsAreMatchedTheFirstHostsTheOtherJoins) {
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(first) && playing(second); }, 300)) << matchd->log();
    ASSERT_TRUE(stepUntil([&] { return playersOf(second->client) == 2; }, 100));
    EXPECT_TRUE(first->bHostLocally);
    EXPECT_FALSE(second->bHostLocally);
    EXPECT_EQ(2, first->server->getNodeCount());
    EXPECT_EQ(Strings({"Registering...", "Sucessful registration!", "Waiting for match...",
                       matchedWith(first), "Game is hosted remotely.", "Creating local client...",
                       "Waiting for our local client to connect...", "Play!"}),
              lines(*second));
    EXPECT_EQ(Strings({"Registering...", "Sucessful registration!", "Waiting for match...",
                       matchedWith(second), "Game will be hosted on this computer.",
                       "Waiting for remote client...", "Creating local client...",
                       "Waiting for our local client to connect...", "Play!"}),
              lines(*first));
    EXPECT_NE(std::string::npos, matchd->log().find("match 127.0.0.1:")) << matchd->log();
}

TEST_F(MatchmakingTest, AFriendsGamePairsOnlyEqualKeywords) {
    ContextNetManager* red = open(NetHost::GAME_INTERNET, true, false, "red");
    ContextNetManager* blue = open(NetHost::GAME_INTERNET, true, false, "blue");
    ContextNetManager* ordinary = open(NetHost::GAME_INTERNET);
    ContextNetManager* redToo = open(NetHost::GAME_INTERNET, true, false, "red");
    ASSERT_TRUE(stepUntil([&] { return playing(red) && playing(redToo); }, 300)) << matchd->log();
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, blue->state);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, ordinary->state);
    EXPECT_TRUE(red->bHostLocally);
}

// A running host with room reports itself in its in-game heartbeats; the
// next registrant is sent to it, and it sends that player the probe.
TEST_F(MatchmakingTest, AThirdRegistrantJoinsTheRunningHost) {
    ContextNetManager* host = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return host->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(host) && playing(second); }, 300));
    // The in-game heartbeat that reports two players of four.
    ASSERT_TRUE(
        stepUntil([&] { return matchd->log().find("2 of 4 players") != std::string::npos; }, 100))
        << matchd->log();
    ContextNetManager* third = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(third); }, 300)) << matchd->log();
    ASSERT_TRUE(stepUntil([&] { return playersOf(host->server) == 3; }, 100));
    EXPECT_FALSE(third->bHostLocally);
    EXPECT_EQ(3, host->server->getNodeCount());
    EXPECT_TRUE(hasStatus(*third, matchedWith(host)));
    EXPECT_NE(std::string::npos, logText().find("onInGameMasterServerPacket(): Sent probe."));
}

// A host whose game is full sends no in-game heartbeat, so the matchmaking
// server sends nobody more to it.
TEST_F(MatchmakingTest, AFullHostIsSentNobody) {
    global->_settings.maxPlayers = 2;
    ContextNetManager* host = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return host->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(host) && playing(second); }, 300));
    ContextNetManager* third = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return third->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    steps(60);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, third->state) << matchd->log();
    EXPECT_EQ(2, host->server->getNodeCount());
    EXPECT_EQ(std::string::npos, matchd->log().find("host 127.0.0.1:")) << matchd->log();
}

// Ignoring ongoing games hosts at once; such a registrant is never sent to
// another host as a guest, but others may join it once it runs.
TEST_F(MatchmakingTest, ARegistrantThatIgnoresOngoingGamesHostsAtOnce) {
    ContextNetManager* own = open(NetHost::GAME_INTERNET, false, true);
    ASSERT_TRUE(stepUntil([&] { return playing(own); }, 100));
    EXPECT_TRUE(own->bHostLocally);
    EXPECT_FALSE(hasStatus(*own, "Waiting for match..."));
    ContextNetManager* other = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(other); }, 300)) << matchd->log();
    EXPECT_FALSE(other->bHostLocally);
    ASSERT_TRUE(stepUntil([&] { return playersOf(own->server) == 2; }, 100));
}

TEST_F(MatchmakingTest, ALeavingRegistrantIsForgotten) {
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    players.clear();
    ASSERT_TRUE(stepUntil([&] { return matchd->log().find("leave ") != std::string::npos; }, 40));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    steps(40);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, second->state) << matchd->log();
}

// A registrant that falls silent is forgotten after the forget time: a
// session that registers afterwards waits instead of being sent to it.
TEST_F(MatchmakingTest, ASilentRegistrantIsForgotten) {
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, 30.0, 1.0);
    ASSERT_TRUE(matchd->isListening());
    const NetAddress server(LOOPBACK, uint16_t(matchd->port()));
    setMatchServer(server);

    NetConnection silent(NetAddress(0u, 0));
    MasterServerMessage::Heartbeat heartbeat;
    heartbeat.bReplyRequested = true;
    heartbeat.productId =
        UString(global->_settings.gameName,
                strnlen(global->_settings.gameName, sizeof global->_settings.gameName));
    heartbeat.maxPlayers = 4;
    Packet datagram(Packet::NETWORK, 256);
    MasterServerMessage::writeHeartbeat(datagram, heartbeat);
    silent.sendRaw(&datagram, server);
    const std::string forgotten =
        "forget 127.0.0.1:" + std::to_string(silent.address.getPort()) + ": silent";
    ASSERT_TRUE(waitFor([&] { return matchd->log().find(forgotten) != std::string::npos; },
                        std::chrono::seconds(10)))
        << matchd->log();

    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return session->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    steps(20);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, session->state) << matchd->log();
}

// Anyone may send it datagrams, so the server keeps a bounded number of
// registrants: a newcomer beyond them is told so, while one that left makes
// room.
TEST_F(MatchmakingTest, AFullServerRefusesNewcomersWithAnError) {
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, 30.0, 30.0, 1);
    ASSERT_TRUE(matchd->isListening());
    setMatchServer(NetAddress(LOOPBACK, uint16_t(matchd->port())));
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return second->state == State::STATE_STOPPED; }, 60))
        << matchd->log();
    EXPECT_TRUE(hasStatus(*second, "Received error: The matchmaking server is full."));

    first->reset();
    ASSERT_TRUE(stepUntil([&] { return matchd->log().find("leave ") != std::string::npos; }, 40));
    second->startNetGame();
    EXPECT_TRUE(stepUntil([&] { return second->state == State::STATE_WAITING_FOR_MATCH; }, 60))
        << matchd->log();
}

// A guest sent to a running host counts against its room until the host
// reports it as one of its players, so that no more guests go to a host than
// it can take. The host and the guests here are plain sockets.
TEST_F(MatchmakingTest, GuestsOnTheWayCountAgainstTheHostsRoom) {
    const NetAddress server(LOOPBACK, uint16_t(matchd->port()));
    const auto send = [&](NetConnection& from, bool bInGame, int playersHere) {
        MasterServerMessage::Heartbeat heartbeat;
        heartbeat.bInGame = bInGame;
        heartbeat.bReplyRequested = !bInGame;
        heartbeat.productId =
            UString(global->_settings.gameName,
                    strnlen(global->_settings.gameName, sizeof global->_settings.gameName));
        heartbeat.playersHere = playersHere;
        heartbeat.maxPlayers = 2;
        Packet datagram(Packet::NETWORK, 256);
        MasterServerMessage::writeHeartbeat(datagram, heartbeat);
        from.sendRaw(&datagram, server);
    };
    const auto name = [](const NetConnection& socket) {
        return "127.0.0.1:" + std::to_string(socket.address.getPort());
    };
    const auto logged = [&](const std::string& line) {
        return waitFor([&] { return matchd->log().find(line) != std::string::npos; },
                       std::chrono::seconds(5));
    };
    NetConnection host(NetAddress(0u, 0));
    NetConnection first(NetAddress(0u, 0));
    NetConnection second(NetAddress(0u, 0));

    send(host, true, 1);
    ASSERT_TRUE(logged("host " + name(host) + ": 1 of 2 players")) << matchd->log();
    send(first, false, 0);
    ASSERT_TRUE(logged("match " + name(host) + " hosts " + name(first))) << matchd->log();
    // The host's next heartbeat comes before the guest has joined.
    send(host, true, 1);
    send(second, false, 0);
    ASSERT_TRUE(logged("register " + name(second))) << matchd->log();
    EXPECT_FALSE(logged("hosts " + name(second))) << matchd->log();
}

}  // namespace
