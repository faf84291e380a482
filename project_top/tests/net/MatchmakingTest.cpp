#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MatchRules.h"
#include "Matchmaker.h"
#include "SessionScreens.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/SenderLogLimiter.h"
#include "session/MasterServerMessage.h"
#include "support/MatchServerProcess.h"
#include "support/WaitFor.h"

namespace {

using State = ContextNetManager::State;
using Strings = std::vector<std::string>;

// Internet sessions against the project's matchmaking server, started on a
// free loopback port for each test. Nobody is paired before it has shown
// that it reads the server's replies: a heartbeat that keeps the interval
// its registered reply told it. The game's sessions do so by themselves;
// the plain sockets here do it as they do.
class MatchmakingTest : public SessionScreens {
protected:
    // The server's interval and forget time: short, so that sessions show
    // within a few frames that they read.
    static constexpr double SERVER_INTERVAL = 1.0;
    static constexpr double FORGET = 30.0;

    void SetUp() override {
        SessionScreens::SetUp();
        matchd = std::make_unique<MatchServerProcess>(root, SERVER_INTERVAL, FORGET);
        ASSERT_TRUE(matchd->isListening());
        setMatchServer(NetAddress(NetAddress::LOOPBACK, uint16_t(matchd->port())));
    }

    void TearDown() override {
        SessionScreens::TearDown();
        matchd.reset();
    }

    // The server judges the gaps between heartbeats, and holds a host's
    // match back, by its own clock: moved on with each frame, it reads the
    // gaps as the sessions sent them, however fast the frames run here.
    void afterFrame() override {
        const auto now = std::chrono::steady_clock::now();
        const double passed = std::chrono::duration<double>(now - lastFrame).count();
        lastFrame = now;
        if (passed < FRAME) matchd->skipClock(FRAME - passed);
    }

    static bool playing(const ContextNetManager* screen) {
        return screen->state == State::STATE_PLAYING;
    }

    // The frames within which a waiting session has shown that it reads: its
    // first waiting heartbeat comes one interval after its registered reply,
    // the longest interval a newcomer is told at most, in the first frame
    // after that, and reaches the server within the next.
    static int framesToRead(double serverInterval = SERVER_INTERVAL) {
        return framesOf(MatchRules::intervalsTo(true, serverInterval)) + 2;
    }

    static int framesOf(double seconds) { return int(std::ceil(seconds / FRAME)); }

    static std::string matchedWith(const ContextNetManager* partner) {
        return "Matched with: 127.0.0.1:" + std::to_string(partner->_connection->address.getPort());
    }

    NetAddress server() const { return NetAddress(NetAddress::LOOPBACK, uint16_t(matchd->port())); }

    // A heartbeat of this game from a plain socket: a registration (to host
    // at once with bDoNotMatch), or with bInGame a running host's report of
    // its players.
    void sendHeartbeat(NetConnection& from, bool bInGame, int playersHere = 0, int maxPlayers = 4,
                       bool bDoNotMatch = false) {
        MasterServerMessage::Heartbeat heartbeat;
        heartbeat.bInGame = bInGame;
        heartbeat.bReplyRequested = !bInGame;
        heartbeat.bDoNotMatch = bDoNotMatch;
        heartbeat.productId =
            UString(global->_settings.gameName,
                    strnlen(global->_settings.gameName, sizeof global->_settings.gameName));
        heartbeat.playersHere = playersHere;
        heartbeat.maxPlayers = maxPlayers;
        Packet datagram(Packet::NETWORK, 256);
        MasterServerMessage::writeHeartbeat(datagram, heartbeat);
        from.sendRaw(&datagram, server());
    }

    // A waiting session's heartbeat from a plain socket.
    void sendWaiting(NetConnection& from, int maxPlayers = 4) {
        MasterServerMessage::Heartbeat heartbeat;
        heartbeat.productId =
            UString(global->_settings.gameName,
                    strnlen(global->_settings.gameName, sizeof global->_settings.gameName));
        heartbeat.maxPlayers = maxPlayers;
        Packet datagram(Packet::NETWORK, 256);
        MasterServerMessage::writeHeartbeat(datagram, heartbeat);
        from.sendRaw(&datagram, server());
    }

    // The interval of the registered reply the plain socket received; false
    // while none came.
    static bool registeredInterval(NetConnection& socket, double& interval) {
        Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        while (socket.receivePacket(datagram)) {
            int type = -1;
            if (MasterServerMessage::readReplyType(datagram, type) &&
                type == MasterServerMessage::REGISTERED &&
                MasterServerMessage::readRegisteredFields(datagram, interval)) {
                return true;
            }
        }
        return false;
    }

    // The interval the plain socket's registered reply told, waited for; the
    // other replies before it are dropped.
    double intervalTold(NetConnection& socket) {
        double interval = 0.0;
        EXPECT_TRUE(
            waitFor([&] { return registeredInterval(socket, interval); }, std::chrono::seconds(5)))
            << "no registered reply to " << nameOf(socket) << "\n"
            << matchd->log();
        return interval;
    }

    // A plain socket that registers and shows that it reads, as the game's
    // session does: its first waiting heartbeat comes, on the server's
    // clock, the interval it was told after the reply.
    void registerAndRead(NetConnection& player, int maxPlayers = 4) {
        sendHeartbeat(player, false, 0, maxPlayers);
        ASSERT_TRUE(matchd->skipClock(intervalTold(player)));
        sendWaiting(player, maxPlayers);
    }

    // A plain socket that registers, to host at once or to wait, reports a
    // running game and shows that it reads, as the game's host does: the
    // report that follows its registration is a change, which shows
    // nothing; the same report its interval later keeps it.
    void hostAndRead(NetConnection& host, int playersHere, int maxPlayers, bool bAtOnce = true,
                     double* told = nullptr) {
        sendHeartbeat(host, false, 0, maxPlayers, bAtOnce);
        const double interval = intervalTold(host);
        if (told) *told = interval;
        sendHeartbeat(host, true, playersHere, maxPlayers);
        ASSERT_TRUE(matchd->skipClock(interval));
        sendHeartbeat(host, true, playersHere, maxPlayers);
    }

    // A running game that reports its players at the interval it was told,
    // as the game's host does.
    struct Reporting {
        NetConnection& host;
        double interval;
        int playersHere;
        int maxPlayers;
        // The time since its last report.
        double since = 0.0;
    };

    // The seconds given pass on the server's clock while the games report,
    // each when its interval is up.
    void passReporting(double seconds, std::vector<Reporting>& games) {
        for (;;) {
            double step = seconds;
            for (const Reporting& game : games) step = std::min(step, game.interval - game.since);
            ASSERT_TRUE(matchd->skipClock(step));
            seconds -= step;
            bool bReported = false;
            for (Reporting& game : games) {
                game.since += step;
                if (game.since < game.interval - 1e-9) continue;
                sendHeartbeat(game.host, true, game.playersHere, game.maxPlayers);
                game.since = 0.0;
                bReported = true;
            }
            if (!bReported) return;
        }
    }

    void passReporting(double seconds, Reporting& game) {
        std::vector<Reporting> games{game};
        ASSERT_NO_FATAL_FAILURE(passReporting(seconds, games));
        game.since = games.front().since;
    }

    // Players that register together, the server stopped meanwhile so that
    // it reads them in one go however slowly a busy machine sends them, and
    // then show that they read: the server's clock moves on to the shortest
    // interval told, and that player's first waiting heartbeat comes, then to
    // the next, and so on, each heartbeat read before the clock moves on.
    // Running games beside them report at their intervals meanwhile.
    void registerTogetherAndRead(const std::vector<std::unique_ptr<NetConnection>>& sockets,
                                 std::vector<Reporting>* games = nullptr) {
        kill(matchd->pid(), SIGSTOP);
        for (const auto& socket : sockets) sendHeartbeat(*socket, false);
        kill(matchd->pid(), SIGCONT);
        std::vector<std::pair<double, NetConnection*>> byInterval;
        for (const auto& socket : sockets) {
            byInterval.emplace_back(intervalTold(*socket), socket.get());
        }
        std::sort(byInterval.begin(), byInterval.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Reporting> none;
        double skipped = 0.0;
        for (const auto& [interval, socket] : byInterval) {
            ASSERT_NO_FATAL_FAILURE(passReporting(interval - skipped, games ? *games : none));
            skipped = interval;
            sendWaiting(*socket);
        }
        ASSERT_TRUE(matchd->skipClock(0.0));
    }

    // registerAndRead beside a running game that reports meanwhile.
    void registerAndReadBeside(NetConnection& player, Reporting& game) {
        sendHeartbeat(player, false);
        ASSERT_NO_FATAL_FAILURE(passReporting(intervalTold(player), game));
        sendWaiting(player);
    }

    // Waits until the server has read every datagram sent before: it reads
    // them before a skip of its clock.
    void serverReadAll() { ASSERT_TRUE(matchd->skipClock(0.0)); }

    // The game's leave, as a session sends it when it stops.
    void sendLeave(NetConnection& from) {
        Packet datagram(Packet::NETWORK, 64);
        MasterServerMessage::writeLeave(datagram);
        from.sendRaw(&datagram, server());
    }

    // The plain socket's address as the server sees it.
    static std::string nameOf(const NetConnection& socket) {
        const uint32_t ip = socket.address.getIP();
        return NetAddress(ip != 0 ? ip : NetAddress::LOOPBACK, socket.address.getPort())
            .toString()
            .str();
    }

    // Whether the server logs the line within a few seconds.
    bool logged(const std::string& line) const {
        return waitFor([&] { return matchd->log().find(line) != std::string::npos; },
                       std::chrono::seconds(5));
    }

    size_t linesWith(const std::string& text) const {
        const std::string log = matchd->log();
        size_t lines = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++lines;
        }
        return lines;
    }

    // The types of the replies the plain socket has received, in order, and
    // the peers of the matches among them.
    static std::vector<int> repliesTo(NetConnection& socket, std::vector<NetAddress>* peers) {
        std::vector<int> types;
        Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        while (socket.receivePacket(datagram)) {
            int type = -1;
            MasterServerMessage::Match match;
            if (!MasterServerMessage::readReplyType(datagram, type)) continue;
            types.push_back(type);
            if (type == MasterServerMessage::MATCH && peers &&
                MasterServerMessage::readMatchFields(datagram, match)) {
                peers->push_back(match.peer);
            }
        }
        return types;
    }

    // Players from addresses of their own, each a plain socket that
    // registers.
    static std::vector<std::unique_ptr<NetConnection>> playersFromTheirOwnAddresses(int count) {
        std::vector<std::unique_ptr<NetConnection>> sockets;
        for (int n = 0; n < count; ++n) {
            sockets.push_back(
                std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK + 16 + n, 0)));
        }
        return sockets;
    }

    // Sockets on count addresses of one network, 127.k.0.1 and on.
    static std::vector<std::unique_ptr<NetConnection>> addressesOfOneNetwork(int k, int count) {
        std::vector<std::unique_ptr<NetConnection>> sockets;
        for (int n = 0; n < count; ++n) {
            sockets.push_back(
                std::make_unique<NetConnection>(NetAddress(networkAt(k) + 1 + uint32_t(n), 0)));
        }
        return sockets;
    }

    // Players from networks of their own, 127.k.0.1 and on from the first
    // k given.
    static std::vector<std::unique_ptr<NetConnection>> playersFromNetworksOfTheirOwn(int first,
                                                                                     int count) {
        std::vector<std::unique_ptr<NetConnection>> sockets;
        for (int n = 0; n < count; ++n) {
            sockets.push_back(
                std::make_unique<NetConnection>(NetAddress(networkAt(first + n) + 1, 0)));
        }
        return sockets;
    }

    // The network 127.k.0.0/24.
    static uint32_t networkAt(int k) { return 0x7F000000u | uint32_t(k) << 16; }

    // The number of matches among the plain socket's replies.
    static int matchesOf(NetConnection& socket) {
        const std::vector<int> types = repliesTo(socket, nullptr);
        return int(std::count(types.begin(), types.end(), int(MasterServerMessage::MATCH)));
    }

    std::unique_ptr<MatchServerProcess> matchd;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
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

// At the server's default interval, a newcomer is told 3 to 9 s, and nobody
// is paired before it has shown that it reads: the second session gets its
// match no sooner than its first waiting heartbeat can come, the least
// interval after its registered reply, and no later than the longest (the
// first, registered before it, has shown it by then too), and the host's
// match the server holds back, should the second host.
TEST_F(MatchmakingTest, TwoSessionsArePairedOnceBothHaveShownThatTheyRead) {
    const double interval = Matchmaker::Settings().interval;
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, interval, Matchmaker::Settings().forget);
    ASSERT_TRUE(matchd->isListening());
    setMatchServer(server());
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return second->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    const int soonest = framesOf(MatchRules::intervalsFrom(true, interval)) - 1;
    const int latest = framesToRead(interval) + framesOf(MatchRules::HOST_MATCH_DELAY);
    int waited = 0;
    while (waited < latest && second->state == State::STATE_WAITING_FOR_MATCH) {
        step();
        ++waited;
    }
    EXPECT_GE(waited, soonest) << matchd->log();
    ASSERT_NE(State::STATE_WAITING_FOR_MATCH, second->state) << matchd->log();
    EXPECT_TRUE(stepUntil([&] { return playing(first) && playing(second); }, 300)) << matchd->log();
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

// It leaves once it has shown that it reads, when the next player would be
// sent to it.
TEST_F(MatchmakingTest, ALeavingRegistrantIsForgotten) {
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    steps(framesToRead());
    players.clear();
    ASSERT_TRUE(stepUntil([&] { return matchd->log().find("leave ") != std::string::npos; }, 40));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    steps(40);
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, second->state) << matchd->log();
}

// A registrant that falls silent is forgotten after the forget time: a
// session that registers afterwards, and shows that it reads, waits instead
// of being sent to it, though it had shown that it reads too.
TEST_F(MatchmakingTest, ASilentRegistrantIsForgotten) {
    NetConnection silent(NetAddress(0u, 0));
    registerAndRead(silent);
    ASSERT_TRUE(matchd->skipClock(FORGET + 1.0));
    const std::string forgotten =
        "forget 127.0.0.1:" + std::to_string(silent.address.getPort()) + ": silent";
    ASSERT_TRUE(waitFor([&] { return matchd->log().find(forgotten) != std::string::npos; },
                        std::chrono::seconds(10)))
        << matchd->log();

    ContextNetManager* session = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return session->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    steps(framesToRead());
    EXPECT_EQ(State::STATE_WAITING_FOR_MATCH, session->state) << matchd->log();
}

// Anyone may send it datagrams, so the server keeps a bounded number of
// registrants. One that has shown it reads the replies may be a forger's
// lucky guess, and gives way once nobody else is left; only a game a guest
// of another address got into keeps its place against anyone. A newcomer
// that finds every place held by such is told so, while one that left makes
// room. The games are plain sockets of networks of their own: each host
// registers to host at once, reports its game at the interval it was told,
// and counts its guest, which has shown that it reads; the first falls
// silent, is remembered, and comes back by its report once the second holds
// the other place.
TEST_F(MatchmakingTest, AServerFullOfGamesThatLetGuestsInRefusesNewcomersWithAnError) {
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, SERVER_INTERVAL, FORGET, 2);
    ASSERT_TRUE(matchd->isListening());
    setMatchServer(server());
    NetConnection firstHost(NetAddress(networkAt(1) + 1, 0));
    NetConnection firstGuest(NetAddress(networkAt(2) + 1, 0));
    NetConnection secondHost(NetAddress(networkAt(3) + 1, 0));
    NetConnection secondGuest(NetAddress(networkAt(4) + 1, 0));
    const auto hostsAGuest = [&](NetConnection& host, NetConnection& guest) {
        ASSERT_NO_FATAL_FAILURE(hostAndRead(host, 1, 2));
        ASSERT_NO_FATAL_FAILURE(registerAndRead(guest, 2));
        ASSERT_TRUE(logged("match " + nameOf(host) + " hosts " + nameOf(guest))) << matchd->log();
        sendHeartbeat(host, true, 2, 2);
        ASSERT_TRUE(logged("host " + nameOf(host) + ": 2 of 2 players")) << matchd->log();
        ASSERT_TRUE(matchd->skipClock(MatchRules::GUEST_JOIN_TIME + 1.0));
    };
    ASSERT_NO_FATAL_FAILURE(hostsAGuest(firstHost, firstGuest));
    ASSERT_TRUE(matchd->skipClock(FORGET + 1.0));
    ASSERT_TRUE(logged("forget " + nameOf(firstHost) + ": silent, its game remembered"))
        << matchd->log();
    ASSERT_NO_FATAL_FAILURE(hostsAGuest(secondHost, secondGuest));
    sendHeartbeat(firstHost, true, 2, 2);
    ASSERT_TRUE(
        waitFor([&] { return linesWith("host " + nameOf(firstHost) + ": 2 of 2 players") == 2; },
                std::chrono::seconds(5)))
        << matchd->log();

    ContextNetManager* newcomer = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return newcomer->state == State::STATE_STOPPED; }, 60))
        << matchd->log();
    EXPECT_TRUE(hasStatus(*newcomer, "Received error: The matchmaking server is full."));

    sendLeave(firstHost);
    ASSERT_TRUE(logged("leave " + nameOf(firstHost))) << matchd->log();
    newcomer->startNetGame();
    EXPECT_TRUE(stepUntil([&] { return newcomer->state == State::STATE_WAITING_FOR_MATCH; }, 60))
        << matchd->log();
}

// A guest sent to a running host counts against its room until the host
// reports it as one of its players, so that no more guests go to a host than
// it can take. The host and the guests here are plain sockets that show
// that they read; the host registers first, as the game's sessions do.
TEST_F(MatchmakingTest, GuestsOnTheWayCountAgainstTheHostsRoom) {
    NetConnection host(NetAddress(0u, 0));
    NetConnection first(NetAddress(0u, 0));
    NetConnection second(NetAddress(0u, 0));

    ASSERT_NO_FATAL_FAILURE(hostAndRead(host, 1, 2, false));
    ASSERT_TRUE(logged("host " + nameOf(host) + ": 1 of 2 players")) << matchd->log();
    ASSERT_NO_FATAL_FAILURE(registerAndRead(first));
    ASSERT_TRUE(logged("match " + nameOf(host) + " hosts " + nameOf(first))) << matchd->log();
    // The host's next heartbeat comes before the guest has joined.
    sendHeartbeat(host, true, 1, 2);
    ASSERT_NO_FATAL_FAILURE(registerAndRead(second));
    EXPECT_FALSE(logged("hosts " + nameOf(second))) << matchd->log();
}

// A sender that never registered and claims a running game with room for
// everybody is sent nobody: the game's sessions are matched with each other.
TEST_F(MatchmakingTest, AHostThatNeverRegisteredIsSentNobody) {
    NetConnection stranger(NetAddress(0u, 0));
    sendHeartbeat(stranger, true, 0, MasterServerMessage::MAX_PLAYER_COUNT);
    ASSERT_TRUE(logged(" " + nameOf(stranger) + ": ")) << matchd->log();
    ContextNetManager* first = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return first->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* second = open(NetHost::GAME_INTERNET);
    ASSERT_TRUE(stepUntil([&] { return playing(first) && playing(second); }, 300)) << matchd->log();
    EXPECT_TRUE(hasStatus(*second, matchedWith(first)));
    EXPECT_NE(std::string::npos,
              matchd->log().find("dropped " + nameOf(stranger) + ": not registered"))
        << matchd->log();
}

// A full server turns over the places of those that have said nothing since
// they registered, the oldest first, whatever their networks: the game's
// sessions, waiting, keep theirs, and the newcomer gets its own.
TEST_F(MatchmakingTest, AFullServerGivesANewcomerTheOldestRegistrationsPlace) {
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, 30.0, 90.0, 2);
    ASSERT_TRUE(matchd->isListening());
    setMatchServer(server());
    NetConnection silent(NetAddress(networkAt(1) + 1, 0));
    sendHeartbeat(silent, false);
    ASSERT_TRUE(logged("register " + nameOf(silent))) << matchd->log();
    ContextNetManager* red = open(NetHost::GAME_INTERNET, true, false, "red");
    ASSERT_TRUE(stepUntil([&] { return red->state == State::STATE_WAITING_FOR_MATCH; }, 60));
    ContextNetManager* blue = open(NetHost::GAME_INTERNET, true, false, "blue");
    ASSERT_TRUE(stepUntil([&] { return blue->state == State::STATE_WAITING_FOR_MATCH; }, 60))
        << matchd->log();
    EXPECT_TRUE(logged("lost place " + nameOf(silent) + ": it went to 127.0.0.1:" +
                       std::to_string(blue->_connection->address.getPort())))
        << matchd->log();
}

// A flood from one sender gets a few lines, and the count of the others
// once the limiter's window is over, rather than a line each.
TEST_F(MatchmakingTest, DroppedDatagramsAreLoggedAtABoundedRatePerSender) {
    NetConnection flood(NetAddress(0u, 0));
    Packet junk(Packet::NETWORK, 16);
    uint8_t notARequest[] = {0x55, 0x55, 0x55, 0x55};
    junk.doBytes(notARequest, sizeof notARequest);
    for (int i = 0; i < 50; ++i) flood.sendRaw(&junk, server());
    NetConnection player(NetAddress(0u, 0));
    sendHeartbeat(player, false);
    ASSERT_TRUE(logged("register " + nameOf(player))) << matchd->log();
    const std::string log = matchd->log();
    const std::string dropped = "dropped " + nameOf(flood) + ": not a request";
    size_t lines = 0;
    for (size_t at = log.find(dropped); at != std::string::npos; at = log.find(dropped, at + 1)) {
        ++lines;
    }
    EXPECT_EQ(size_t(SenderLogLimiter::LINES_PER_WINDOW), lines) << log;
}

// A registered host that reports each guest it is sent and then reports it
// gone again is sent, within a guest's join time, no more guests than it had
// free places: the other players are matched with each other.
TEST_F(MatchmakingTest, AHostThatCyclesItsCountGetsItsFreePlacesAndNoMore) {
    NetConnection host(NetAddress(0u, 0));
    ASSERT_NO_FATAL_FAILURE(hostAndRead(host, 1, 4));
    ASSERT_TRUE(logged("host " + nameOf(host) + ": 1 of 4 players")) << matchd->log();
    auto players = playersFromTheirOwnAddresses(9);
    int guests = 0;
    for (auto& player : players) {
        ASSERT_NO_FATAL_FAILURE(registerAndRead(*player));
        ASSERT_NO_FATAL_FAILURE(serverReadAll());
        for (int type : repliesTo(host, nullptr)) {
            if (type != MasterServerMessage::MATCH) continue;
            ++guests;
            sendHeartbeat(host, true, 4, 4);
            sendHeartbeat(host, true, 1, 4);
        }
    }
    ASSERT_TRUE(logged("hosts " + nameOf(*players.back()))) << matchd->log();
    guests += int(repliesTo(host, nullptr).size());
    EXPECT_EQ(3, guests) << matchd->log();
    EXPECT_EQ(3u, linesWith("match " + nameOf(host) + " hosts ")) << matchd->log();
}

// Many hosts of one address that report room and that nobody has seen a
// guest come to have no more guests on their way between them than the
// unproven hosts of a game may, and the other players are matched with each
// other.
TEST_F(MatchmakingTest, ManyHostsOfOneAddressThatLetNobodyInTakeFewGuests) {
    std::vector<std::unique_ptr<NetConnection>> hosts;
    for (int n = 0; n < 8; ++n) {
        hosts.push_back(std::make_unique<NetConnection>(NetAddress(networkAt(1) + 1, 0)));
    }
    // They come up together and keep reporting, so that all eight are still
    // heard when the players come, however slowly a busy machine runs this.
    kill(matchd->pid(), SIGSTOP);
    for (auto& host : hosts) sendHeartbeat(*host, false, 0, 4, true);
    kill(matchd->pid(), SIGCONT);
    std::vector<Reporting> games;
    double longest = 0.0;
    for (auto& host : hosts) {
        games.push_back({*host, intervalTold(*host), 1, 4});
        sendHeartbeat(*host, true, 1, 4);
        longest = std::max(longest, games.back().interval);
    }
    ASSERT_NO_FATAL_FAILURE(passReporting(longest, games));
    ASSERT_TRUE(waitFor(
        [&] {
            return std::all_of(hosts.begin(), hosts.end(), [&](const auto& host) {
                return linesWith("host " + nameOf(*host) + ": 1 of 4 players") == 1;
            });
        },
        std::chrono::seconds(5)))
        << matchd->log();
    auto players = playersFromNetworksOfTheirOwn(100, 32);
    ASSERT_NO_FATAL_FAILURE(registerTogetherAndRead(players, &games));
    int guests = 0;
    for (auto& host : hosts) guests += matchesOf(*host);
    EXPECT_EQ(MatchRules::UNPROVEN_GUESTS_AT_ONCE, guests) << matchd->log();
    EXPECT_EQ(size_t(guests + (32 - guests) / 2), linesWith("match ")) << matchd->log();
}

// A registered sender that repeats its registration, or its report as a
// running host, as fast as it can is answered about once a second and
// fills no log; a player that registers meanwhile is answered at once.
TEST_F(MatchmakingTest, ARegisteredFloodIsAnsweredOnceASecondAndNotLogged) {
    NetConnection registrant(NetAddress(0u, 0));
    NetConnection host(NetAddress(NetAddress::LOOPBACK + 1, 0));
    sendHeartbeat(host, false, 0, 2, true);
    for (int i = 0; i < 2000; ++i) {
        sendHeartbeat(registrant, false);
        sendHeartbeat(host, true, 2, 2);
    }
    // A player that hosts at once, so that nobody pairs.
    NetConnection player(NetAddress(NetAddress::LOOPBACK + 2, 0));
    sendHeartbeat(player, false, 0, 4, true);
    ASSERT_TRUE(logged("register " + nameOf(player))) << matchd->log();
    EXPECT_EQ(1u, linesWith(nameOf(registrant))) << matchd->log();
    EXPECT_EQ(2u, linesWith(nameOf(host))) << matchd->log();
    EXPECT_LE(repliesTo(registrant, nullptr).size(), 2u);
}

// Players behind one router share its address: matched players do not
// count against it, so they may all pair with each other, more of them than
// the address may hold at once. They never play their matches, which would
// fail a guest's join time later and count against the address: so they all
// register together and show that they read within the longest interval a
// newcomer is told, and the hosts among them get their matches.
TEST_F(MatchmakingTest, PlayersBehindOneRouterPairAsManyAsTheyAre) {
    std::vector<std::unique_ptr<NetConnection>> players;
    for (int n = 0; n < 64; ++n) {
        players.push_back(std::make_unique<NetConnection>(NetAddress(0u, 0)));
    }
    ASSERT_NO_FATAL_FAILURE(registerTogetherAndRead(players));
    ASSERT_TRUE(matchd->skipClock(MatchRules::HOST_MATCH_DELAY));
    int matched = 0;
    int refused = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            for (auto& player : players) {
                for (int type : repliesTo(*player, nullptr)) {
                    matched += type == MasterServerMessage::MATCH;
                    refused += type == MasterServerMessage::ERROR_REPLY;
                }
            }
            return matched + refused == 64;
        },
        std::chrono::seconds(10)))
        << matchd->log();
    EXPECT_EQ(64, matched) << matchd->log();
}

// One socket that registers again at once after every match it is sent, and
// shows again that it reads, is matched once in a guest's join time; the
// other players, who read, are matched with each other. The server's clock
// moves on by the players' intervals, and by the delay of a match it holds
// back for the socket as a host from the line, far less than that join time.
TEST_F(MatchmakingTest, ASocketThatRegistersAgainAfterEveryMatchIsMatchedOnce) {
    NetConnection again(NetAddress(networkAt(1) + 1, 0));
    ASSERT_NO_FATAL_FAILURE(registerAndRead(again));
    int matched = 0;
    const std::string hostsAGuest = "match " + nameOf(again) + " hosts ";
    auto players = playersFromNetworksOfTheirOwn(100, 8);
    for (auto& player : players) {
        ASSERT_NO_FATAL_FAILURE(registerAndRead(*player));
        // The server has paired whom it pairs before it reads on, and sends
        // the match it holds back for a host from the line.
        ASSERT_NO_FATAL_FAILURE(serverReadAll());
        if (linesWith(hostsAGuest) > size_t(matched)) {
            ASSERT_TRUE(matchd->skipClock(MatchRules::HOST_MATCH_DELAY));
        }
        for (int n = matchesOf(again); n > 0; --n) {
            ++matched;
            ASSERT_NO_FATAL_FAILURE(registerAndRead(again));
        }
    }
    ASSERT_TRUE(logged("hosts " + nameOf(*players[6]))) << matchd->log();
    ASSERT_TRUE(matchd->skipClock(MatchRules::HOST_MATCH_DELAY));
    matched += matchesOf(again);
    EXPECT_EQ(1, matched) << matchd->log();
    EXPECT_EQ(4u, linesWith("match ")) << matchd->log();
}

// A host whose guests came before and whose game then filled falls silent,
// as a full game does: it is put to no rest, and takes players again once
// its guests' join time is over and it reports room. The host and the
// guests are plain sockets that keep the game's timing, and show that they
// read.
TEST_F(MatchmakingTest, AHostWhoseGameFilledAndFellSilentTakesPlayersAgain) {
    NetConnection host(NetAddress(networkAt(1) + 1, 0));
    ASSERT_NO_FATAL_FAILURE(hostAndRead(host, 2, 4));
    ASSERT_TRUE(logged("host " + nameOf(host) + ": 2 of 4 players")) << matchd->log();
    auto players = playersFromNetworksOfTheirOwn(100, 3);
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[0]));
    ASSERT_TRUE(logged("hosts " + nameOf(*players[0]))) << matchd->log();
    // Its guest came.
    sendHeartbeat(host, true, 3, 4);
    ASSERT_TRUE(logged("host " + nameOf(host) + ": 3 of 4 players")) << matchd->log();
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[1]));
    ASSERT_TRUE(logged("hosts " + nameOf(*players[1]))) << matchd->log();
    // The game is full and says nothing.
    ASSERT_TRUE(
        waitFor([&] { return linesWith("silent " + nameOf(host)) == 1; }, std::chrono::seconds(20)))
        << matchd->log();
    EXPECT_EQ(0u, linesWith("rest ")) << matchd->log();
    // A player leaves its game. The guests sent count against its room for
    // their join time, whatever it reports, and the last one, whose arrival
    // no count told, holds its place until the game reports again, as a
    // game with room does each interval; the next player comes after it
    // (this socket says nothing after it read, and a player in line is
    // paired only while it is heard from).
    sendHeartbeat(host, true, 3, 4);
    ASSERT_TRUE(matchd->skipClock(MatchRules::GUEST_JOIN_TIME));
    sendHeartbeat(host, true, 3, 4);
    ASSERT_TRUE(waitFor(
        [&] { return linesWith("host " + nameOf(host) + ": 3 of 4 players") == 2; },
        std::chrono::seconds(20)))
        << matchd->log();
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[2]));
    EXPECT_TRUE(waitFor(
        [&] {
            return matchd->log().find("match " + nameOf(host) + " hosts " + nameOf(*players[2])) !=
                   std::string::npos;
        },
        std::chrono::seconds(20)))
        << matchd->log();
}

// A host that never let a guest in and whose guest left the server, as the
// game does when its game does not begin, is counted a failed match and
// rests: the next players are matched with each other.
TEST_F(MatchmakingTest, HostsThatLetNobodyInAreKeptFromThePlayers) {
    NetConnection liar(NetAddress(networkAt(1) + 1, 0));
    ASSERT_NO_FATAL_FAILURE(hostAndRead(liar, 1, 4));
    ASSERT_TRUE(logged("host " + nameOf(liar) + ": 1 of 4 players")) << matchd->log();
    auto players = playersFromNetworksOfTheirOwn(100, 3);
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[0]));
    ASSERT_TRUE(logged("match " + nameOf(liar) + " hosts " + nameOf(*players[0]))) << matchd->log();
    // It gives up as its tries end, and leaves.
    ASSERT_TRUE(matchd->skipClock(MatchRules::GUEST_BACK_AFTER + 0.1));
    sendLeave(*players[0]);
    ASSERT_TRUE(logged("failed match: counted against " +
                       NetAddress(liar.address.getIP(), 0).toString().str()))
        << matchd->log();
    ASSERT_TRUE(logged("rest " + nameOf(liar))) << matchd->log();
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[1]));
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*players[2]));
    EXPECT_TRUE(logged("match " + nameOf(*players[1]) + " hosts " + nameOf(*players[2])))
        << matchd->log();
    EXPECT_EQ(1u, linesWith("match " + nameOf(liar) + " hosts ")) << matchd->log();
}

// A host none of whose guests came yet has one guest on its way at a time,
// so that a guest that does not come is named: its network is kept away
// from that host, the host is not put on probation, and a player of another
// network joins it.
TEST_F(MatchmakingTest, ANoShowKeepsItsNetworkAwayAndNobodyElse) {
    NetConnection host(NetAddress(networkAt(1) + 1, 0));
    // Its report an interval on shows that it reads: its word counts.
    double interval = 0.0;
    ASSERT_NO_FATAL_FAILURE(hostAndRead(host, 1, 4, true, &interval));
    ASSERT_TRUE(logged("host " + nameOf(host) + ": 1 of 4 players")) << matchd->log();
    auto griefers = addressesOfOneNetwork(2, 2);
    ASSERT_NO_FATAL_FAILURE(registerAndRead(*griefers[0]));
    ASSERT_TRUE(logged("match " + nameOf(host) + " hosts " + nameOf(*griefers[0])))
        << matchd->log();
    // A report of room sent when a guest that came would have been counted,
    // and then one each interval, as a game with room sends them.
    ASSERT_TRUE(matchd->skipClock(MatchRules::NAMED_AFTER));
    sendHeartbeat(host, true, 1, 4);
    Reporting game{host, interval, 1, 4};
    ASSERT_NO_FATAL_FAILURE(
        passReporting(MatchRules::GUEST_JOIN_TIME - MatchRules::NAMED_AFTER + 1.0, game));
    NetConnection player(NetAddress(networkAt(100) + 1, 0));
    ASSERT_NO_FATAL_FAILURE(registerAndReadBeside(player, game));
    EXPECT_TRUE(logged("match " + nameOf(host) + " hosts " + nameOf(player))) << matchd->log();
    // The griefer's network, whose player shows that it reads, is not sent
    // to that host.
    game.playersHere = 2;
    ASSERT_NO_FATAL_FAILURE(registerAndReadBeside(*griefers[1], game));
    ASSERT_NO_FATAL_FAILURE(serverReadAll());
    EXPECT_EQ(0u, linesWith("probation ")) << matchd->log();
    EXPECT_EQ(0u, linesWith(nameOf(host) + " hosts " + nameOf(*griefers[1]))) << matchd->log();
}

// The socket asks for room for a burst of registrations as large as the
// capacity, and gets it up to the system's limit, which the log then names.
TEST_F(MatchmakingTest, TheSocketHoldsABurstOfRegistrationsAsLargeAsTheCapacity) {
    matchd.reset();
    matchd = std::make_unique<MatchServerProcess>(root, 30.0, 90.0, 1000);
    ASSERT_TRUE(matchd->isListening());
    const long wanted = 1000 * 1024;
    long limit = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> limit;
    ASSERT_GT(limit, 0);
    // The kernel grants twice what is asked, for its bookkeeping.
    const long granted = 2 * std::min(wanted, limit);
    EXPECT_NE(std::string::npos,
              matchd->log().find("receive buffer " + std::to_string(granted) + " bytes"))
        << matchd->log();
    EXPECT_EQ(limit < wanted, matchd->log().find("raise net.core.rmem_max") != std::string::npos)
        << matchd->log();
}

}  // namespace
