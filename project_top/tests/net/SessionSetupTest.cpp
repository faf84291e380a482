/*
 * Drives session screens through solo, two-player, LAN and internet setup and judges them by their
 * state, their status lines and the datagrams they send. A test opens a screen, steps frames until
 * a state is reached or a frame limit runs out, then reads the results. The internet tests put a
 * plain socket in the place of the matchmaking server. There received() drains the socket and
 * remembers the last sender, and reply() answers that address, so received() has to run before the
 * first reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionScreens.h"
#include "core/Packet.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "session/MasterServerMessage.h"
#include "shell/ContextManager.h"
#include "support/LoopbackResponder.h"
#include "widgets/WorldMap.h"

namespace {

using State = ContextNetManager::State;
using Strings = std::vector<std::string>;

void expectAt(const Vec3& expected, const Vec3& actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

class SessionSetupTest : public SessionScreens {};

TEST_F(SessionSetupTest, ASoloGamePlaysAndGameOverOpensTheHighScores) {
    ContextNetManager* solo = open(NetHost::GAME_SOLO);
    ASSERT_TRUE(stepUntil([&] { return solo->state == State::STATE_PLAYING; }, 100));
    EXPECT_EQ(Strings({"Waiting for our local client to connect...", "Play!"}), lines(*solo));
    EXPECT_EQ(1, playersOf(solo->server));
    // In play the pointer hides from the next frame on.
    step();
    EXPECT_FALSE(solo->bShowPointer);
    // Remembered before the quit, so that a different top context afterwards shows that another
    // screen was opened.
    Context* below = global->_contextManager->getTopContext();
    solo->client->quitReason = NetRole::QUIT_GAMEOVER;
    step();
    EXPECT_EQ(State::STATE_STOPPED, solo->state);
    EXPECT_TRUE(solo->bFinished);
    EXPECT_EQ(nullptr, solo->client);
    EXPECT_EQ(nullptr, solo->server);
    EXPECT_NE(below, global->_contextManager->getTopContext());
    EXPECT_EQ("Stop.", lines(*solo).back());
    // The log held two lines when play began, so index 2 is the first line that the ending wrote.
    EXPECT_EQ("Game over.", lines(*solo)[2]);
}

TEST_F(SessionSetupTest, ASoloGameLeftByThePlayerClosesWithoutHighScores) {
    ContextNetManager* solo = open(NetHost::GAME_SOLO);
    ASSERT_TRUE(stepUntil([&] { return solo->state == State::STATE_PLAYING; }, 100));
    Context* below = global->_contextManager->getTopContext();
    // This differs from the game-over case in the quit reason alone, and that decides whether the
    // top context changes.
    solo->client->quitReason = NetRole::QUIT_USER;
    step();
    EXPECT_TRUE(solo->bFinished);
    EXPECT_EQ(below, global->_contextManager->getTopContext());
}

TEST_F(SessionSetupTest, TwoPlayersOnOneComputerShareTheServer) {
    ContextNetManager* pair = open(NetHost::GAME_TWO_PLAYERS);
    ASSERT_TRUE(stepUntil([&] { return pair->state == State::STATE_PLAYING; }, 100));
    // The playing state is not taken as proof that the second player has joined, so the player
    // count gets a wait of its own.
    ASSERT_TRUE(stepUntil([&] { return playersOf(pair->server) == 2; }, 100));
    EXPECT_EQ(1, pair->client2->localPlayerIndex);
    EXPECT_EQ(2, pair->server->getNodeCount());
    // Only the first client's quit reason ends the session.
    pair->client2->quitReason = NetRole::QUIT_USER;
    step();
    EXPECT_EQ(State::STATE_PLAYING, pair->state);
    pair->client->quitReason = NetRole::QUIT_USER;
    step();
    EXPECT_TRUE(pair->bFinished);
}

// A LAN search that nobody answers hosts after five seconds, on the
// discovery port, and waits for a remote player before it joins its own
// game; the next search finds it.
TEST_F(SessionSetupTest, ALanSearchHostsWhenNobodyAnswersAndTheNextFindsIt) {
    // The search stays on the loopback network, and an unused port keeps other listeners from
    // answering it. The setting is static and outlives the screens, which is why TearDown() puts
    // the default back.
    LanDiscoverySettings::setAddress(
        NetAddress(0x7FFFFFFFu, uint16_t(LoopbackResponder::unusedPort())));
    ContextNetManager* host = open(NetHost::GAME_LAN);
    // At 50 ms a frame this is 4.5 s, just short of the five-second search, so the host must still
    // be looking. The next wait allows 2 s more for the change to hosting.
    steps(90);
    EXPECT_EQ(State::STATE_WAIT_LOCAL_CONNECT, host->state);
    ASSERT_TRUE(stepUntil([&] { return host->state == State::STATE_WAITING_FOR_REMOTE; }, 40));
    EXPECT_TRUE(host->bHostLocally);
    EXPECT_EQ(nullptr, host->client);
    EXPECT_FALSE(host->_tryAgainButton->bHidden);
    // The host has to sit on the discovery port itself, because that is where the guest's search
    // below is sent.
    EXPECT_EQ(LanDiscoverySettings::address().getPort(), host->_connection->address.getPort());
    // No time-out: the host keeps waiting.
    steps(150);
    EXPECT_EQ(State::STATE_WAITING_FOR_REMOTE, host->state);

    ContextNetManager* guest = open(NetHost::GAME_LAN);
    // Opening the guest is the only change since the host's long wait, so its arrival is what lets
    // the host move on to playing.
    ASSERT_TRUE(stepUntil(
        [&] { return host->state == State::STATE_PLAYING && guest->state == State::STATE_PLAYING; },
        200));
    ASSERT_TRUE(stepUntil([&] { return playersOf(guest->client) == 2; }, 100));
    EXPECT_EQ(2, playersOf(host->client));
    EXPECT_FALSE(guest->bHostLocally);
    // The client and waiting lines occur twice: first for the search, then for the host joining
    // its own game after the guest has come. The comparison is exact, so an added or reordered
    // status line fails here.
    EXPECT_EQ(Strings({"Creating local client...", "Waiting for our local client to connect...",
                       "No replies. Creating server...", "Waiting for remote client...",
                       "Creating local client...", "Waiting for our local client to connect...",
                       "Play!"}),
              lines(*host));
}

TEST_F(SessionSetupTest, ALanHostWhosePortIsTakenStopsWithItsStatus) {
    // Port 0 lets the system choose a free port, which is then read back from the connection. The
    // holder lives until the end of the test, so the port is still taken when the search gives up
    // and tries to host.
    NetConnection holder(NetAddress(0u, 0));
    LanDiscoverySettings::setAddress(NetAddress(0x7FFFFFFFu, holder.address.getPort()));
    ContextNetManager* host = open(NetHost::GAME_LAN);
    ASSERT_TRUE(stepUntil([&] { return host->state == State::STATE_STOPPED; }, 150));
    EXPECT_EQ(nullptr, host->server);
    EXPECT_FALSE(host->_tryAgainButton->bHidden);
    EXPECT_NE(std::string::npos, logText().find("is taken: no LAN game can be hosted."));
}

// A matchmaking server of the test's own: a socket that reads what the
// session sends and answers as the case says.
class RegistrationTest : public SessionScreens {
protected:
    void SetUp() override {
        SessionScreens::SetUp();
        // The base SetUp() has to come first, because setMatchServer() writes into the global
        // settings. The port is chosen by the system, so the session learns it from those
        // settings.
        matchServer = std::make_unique<NetConnection>(NetAddress(0u, 0));
        setMatchServer(NetAddress(NetAddress::LOOPBACK, matchServer->address.getPort()));
    }

    // The sessions say goodbye to the server before it goes, and it goes
    // before the engine.
    void TearDown() override {
        players.clear();
        matchServer.reset();
        SessionScreens::TearDown();
    }

    // Every datagram that reached the server so far.
    std::vector<std::vector<uint8_t>> received() {
        // Reading empties the socket, so a second call returns just what came in between. Tests
        // use this both to count datagrams and to discard earlier ones.
        std::vector<std::vector<uint8_t>> all;
        Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        while (matchServer->receivePacket(datagram)) {
            all.emplace_back(datagram.data(), datagram.data() + datagram.getLength());
            // The last datagram read decides where replies go; when nothing arrives, the earlier
            // address stays.
            sender = datagram.address;
        }
        return all;
    }

    // Taking the sending socket as a parameter lets a case answer from a port other than the
    // server's. The writer is a plain function pointer, so lambdas passed here cannot capture
    // anything.
    void reply(void (*write)(Packet&), NetConnection& from) {
        Packet datagram(Packet::NETWORK, 256);
        write(datagram);
        from.sendRaw(&datagram, sender);
    }

    std::unique_ptr<NetConnection> matchServer;
    NetAddress sender;
};

TEST_F(RegistrationTest, ThreeUnansweredAttemptsStopTheSession) {
    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return session->state == State::STATE_STOPPED; }, 200));
    EXPECT_EQ(
        Strings({"Registering...", "Attempt 1: No response.", "Attempt 2: No response.",
                 "Attempt 3: No response.", "Try running the network wizard again.", "Stop."}),
        lines(*session));
    const auto datagrams = received();
    ASSERT_EQ(size_t(4), datagrams.size());
    for (int i = 0; i < 3; ++i) {
        // Just the first six bytes are compared, so the rest of a registration may change without
        // failing here. The farewell below is compared whole and has to be exactly five bytes
        // long.
        EXPECT_EQ(std::vector<uint8_t>({0xFB, 0xFC, 0xFD, 0xFE, 0x01, 0x02}),
                  std::vector<uint8_t>(datagrams[i].begin(), datagrams[i].begin() + 6));
    }
    // Leaving is said once, when the session is torn down.
    EXPECT_EQ(std::vector<uint8_t>({0xFB, 0xFC, 0xFD, 0xFE, 0x04}), datagrams[3]);
    EXPECT_EQ(nullptr, session->_connection);
    EXPECT_FALSE(session->_tryAgainButton->bHidden);
}

// One reply and the state and last status line it must lead to. For a reply that has to be
// ignored, these are the values the session already had while registering.
struct ReplyCase {
    const char* name;
    bool bDoNotMatch;
    // From the server's own port, or from its address and another port.
    bool bFromServerPort;
    void (*write)(Packet&);
    int state;
    const char* lastLine;
};

class RegistrationReplyTest : public RegistrationTest,
                              public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(RegistrationReplyTest, TheReplyDecidesTheNextState) {
    const ReplyCase& c = GetParam();
    ContextNetManager* session = open(NetHost::GAME_INTERNET, false, c.bDoNotMatch);
    step();
    // Besides checking that one registration went out, this call records the sender that reply()
    // needs.
    ASSERT_EQ(size_t(1), received().size());
    NetConnection other(NetAddress(0u, 0));
    reply(c.write, c.bFromServerPort ? *matchServer : other);
    // Three frames give the reply time to arrive and be handled, yet are too few for the attempt
    // to time out, which would add a line and spoil the cases that expect "Registering..." to stay
    // last.
    steps(3);
    EXPECT_EQ(c.state, session->state);
    EXPECT_EQ(c.lastLine, lines(*session).back());
}

// The same registered reply appears three times with different outcomes: the session waits for a
// match, hosts at once if it was opened with bDoNotMatch, and drops the reply if it comes from
// another port.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegistrationReplyTest,
    ::testing::Values(
        ReplyCase{"error", false, true,
                  [](Packet& d) { MasterServerMessage::writeError(d, "Closed for repairs"); },
                  State::STATE_STOPPED, "Stop."},
        ReplyCase{"registered", false, true,
                  [](Packet& d) { MasterServerMessage::writeRegistered(d, 30.0); },
                  State::STATE_WAITING_FOR_MATCH, "Waiting for match..."},
        ReplyCase{"registeredHostsAtOnce", true, true,
                  [](Packet& d) { MasterServerMessage::writeRegistered(d, 30.0); },
                  State::STATE_WAIT_LOCAL_CONNECT, "Waiting for our local client to connect..."},
        ReplyCase{"otherPortIsDropped", false, false,
                  [](Packet& d) { MasterServerMessage::writeRegistered(d, 30.0); },
                  State::STATE_REGISTERING, "Registering..."},
        ReplyCase{"matchWhileRegisteringIsIgnored", false, true,
                  [](Packet& d) {
                      // The match is complete and comes from the right port, so what makes the
                      // session ignore it is that it has not been registered yet.
                      MasterServerMessage::Match match;
                      match.peer = NetAddress(NetAddress::LOOPBACK, 4000);
                      MasterServerMessage::writeMatch(d, match);
                  },
                  State::STATE_REGISTERING, "Registering..."},
        ReplyCase{"truncatedRegisteredIsDropped", false, true,
                  [](Packet& d) {
                      // Writes the message type alone, without the interval that writeRegistered()
                      // is given, so the session must not register on a half-read message.
                      int type = MasterServerMessage::REGISTERED;
                      d.doInt(type);
                  },
                  State::STATE_REGISTERING, "Registering..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, AnErrorReplyIsShownWithItsText) {
    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    step();
    // The result is not needed; the call is there to set the sender for the reply.
    received();
    // The text carries a control character that the expected status line lacks, so it has to be
    // removed before the line is shown. The space after it also ends the hex escape.
    reply([](Packet& d) { MasterServerMessage::writeError(d, "Closed\x1e for repairs"); },
          *matchServer);
    steps(2);
    EXPECT_TRUE(hasStatus(*session, "Received error: Closed for repairs"));
}

// A match names the peer, shows where it lives on the map and opens the way
// to it with the probe; the map goes with the session.
TEST_F(RegistrationTest, AMatchShowsThePeerOnTheMapAndProbesIt) {
    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    step();
    received();
    reply([](Packet& d) { MasterServerMessage::writeRegistered(d, 30.0); }, *matchServer);
    steps(2);
    ASSERT_EQ(State::STATE_WAITING_FOR_MATCH, session->state);
    EXPECT_EQ(nullptr, session->_worldMap);

    // A real socket stands in for the matched peer, so that the probe can be received and its
    // bytes compared.
    NetConnection peer(NetAddress(0u, 0));
    MasterServerMessage::Match match;
    match.peer = NetAddress(NetAddress::LOOPBACK, peer.address.getPort());
    match.location = Vec3(0.0f, 1.0f, 0.0f);
    Packet datagram(Packet::NETWORK, 256);
    MasterServerMessage::writeMatch(datagram, match);
    // Sent without reply(), because the match holds a port known only at run time and a
    // captureless writer could not reach it.
    matchServer->sendRaw(&datagram, sender);
    steps(2);

    EXPECT_EQ(State::STATE_REMOTE_HOST, session->state);
    EXPECT_EQ("Game is hosted remotely.", lines(*session).back());
    EXPECT_TRUE(hasStatus(*session, "Matched with: " + match.peer.toString().str()));
    WorldMap* map = session->_worldMap;
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(session, map->_parent);
    expectAt(Vec3(0.0f, -140.0f, 0.0f), map->position);
    EXPECT_FLOAT_EQ(0.5f, map->_scale);
    // A second map with the same placement works out where the pushpin belongs, so the test need
    // not repeat the projection from location to map position.
    WorldMap expected(0.0f, -140.0f, 0.0f, 0.5f, 1);
    expected.placePushpin(match.location);
    expectAt(expected._pushpin->position, map->_pushpin->position);
    EXPECT_EQ(expected._pushpin->skin, map->_pushpin->skin);

    Packet probe(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    ASSERT_TRUE(peer.receivePacket(probe));
    EXPECT_EQ(std::vector<uint8_t>({0xFB, 0xFC, 0xFD, 0xFE}),
              std::vector<uint8_t>(probe.data(), probe.data() + probe.getLength()));

    // Counting before and after the reset shows that the map leaves the child list, and that just
    // one child goes with it.
    const int children = session->countChildren();
    session->reset();
    EXPECT_EQ(nullptr, session->_worldMap);
    EXPECT_EQ(children - 1, session->countChildren());
}

// Before a registered reply heartbeats would come every 600 s; after it, at
// the interval the server gave.
TEST_F(RegistrationTest, TheRegisteredIntervalPacesTheHeartbeats) {
    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    EXPECT_DOUBLE_EQ(600.0, session->_heartbeatInterval);
    step();
    received();
    reply([](Packet& d) { MasterServerMessage::writeRegistered(d, 2.0); }, *matchServer);
    steps(2);
    ASSERT_EQ(State::STATE_WAITING_FOR_MATCH, session->state);
    // 35 frames are 1.75 s, still inside the 2 s interval. Ten more pass the first heartbeat but
    // stay well short of the second at about 4 s, so exactly one datagram is due.
    steps(35);
    EXPECT_EQ(size_t(0), received().size());
    steps(10);
    const auto datagrams = received();
    ASSERT_EQ(size_t(1), datagrams.size());
    // Neither a reply nor a game: flags 0.
    EXPECT_EQ(0x00, datagrams[0][5]);
    // Ten seconds without a match: "Start anyway" shows, and waiting goes on.
    steps(160);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, session->state);
    EXPECT_FALSE(session->_startAnywayButton->bHidden);
    EXPECT_EQ("or start playing anyway and be joined later.", lines(*session).back());
}

}  // namespace
