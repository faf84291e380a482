#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Vec3.h"
#include "menu/MessageLog.h"
#include "session/ContextNetManager.h"
#include "support/GameSession.h"

namespace {

constexpr uint32_t kPeerIP = 0x0A000002u;  // 10.0.0.2
constexpr uint16_t kPeerPort = 23006;
constexpr uint32_t kLoopback = 0x7F000001u;

// The datagrams a matchmaking server might send during a game.
void writeMatch(Packet& datagram, uint32_t ip, uint16_t port) {
    int type = ContextNetManager::MATCH_REPLY;
    bool bHostLocally = true;
    NetAddress peer(ip, port);
    Vec3 location(0.0f, 0.0f, -1.0f);
    datagram.doInt(type);
    datagram.doBool(bHostLocally);
    datagram.doAddress(peer);
    datagram.doVector3Half(location);
}

void writeTruncatedMatch(Packet& datagram) {
    int type = ContextNetManager::MATCH_REPLY;
    bool bHostLocally = true;
    datagram.doInt(type);
    datagram.doBool(bHostLocally);
}

NetAddress connectionAddress(const NetConnection& connection) {
    NetAddress address = connection.address;
    if (address.getIP() == 0) address.setIP(kLoopback);
    return address;
}

// The settings keep the address as a socket address: family, then port and
// IPv4 address in network byte order.
void configureMatchServer(HighScoreRecord& settings, const NetAddress& address) {
    uint8_t* bytes = settings.matchServerAddress;
    const uint32_t ip = address.getIP();
    bytes[0] = 2;
    bytes[1] = 0;
    bytes[2] = static_cast<uint8_t>(address.getPort() >> 8);
    bytes[3] = static_cast<uint8_t>(address.getPort());
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(ip >> (24 - 8 * i));
}

// A game control datagram: a peer says it is leaving.
void writeDisconnect(Packet& datagram) {
    uint32_t magic = NetHost::CONTROL_MAGIC;
    uint32_t command = NetHost::DISCONNECT;
    datagram.doWord(magic);
    datagram.doWord(command);
}

struct RouteCase {
    const char* name;
    bool bClientRole;
    // Sent from the matchmaking server's address and port, or from its
    // address and another port.
    bool bFromMatchServer;
    void (*write)(Packet& datagram);
    // The session screen learns of the peer.
    bool bMatched;
    const char* logLine;
};

class MasterServerRouteTest : public GameSession, public testing::WithParamInterface<RouteCase> {
protected:
    void SetUp() override {
        GameSession::SetUp();
        matchServer = std::make_unique<NetConnection>(NetAddress(LOOPBACK, 0));
        stranger = std::make_unique<NetConnection>(NetAddress(LOOPBACK, 0));
        configureMatchServer(global->_settings, connectionAddress(*matchServer));
        screen = std::make_unique<ContextNetManager>();
    }

    void TearDown() override {
        screen.reset();
        stranger.reset();
        matchServer.reset();
        GameSession::TearDown();
    }

    // The role under test, which receives the datagram.
    NetRole* receiver() {
        if (!GetParam().bClientRole) return server.get();
        return clients.front().get();
    }

    std::unique_ptr<NetConnection> matchServer;
    std::unique_ptr<NetConnection> stranger;
    std::unique_ptr<ContextNetManager> screen;
};

TEST_P(MasterServerRouteTest, OnlyTheMatchServersDatagramsReachTheSessionScreen) {
    const RouteCase& c = GetParam();
    startServer(NetHost::GAME_INTERNET);
    if (c.bClientRole) addClient("Ann", NetHost::GAME_INTERNET);
    Packet datagram(Packet::NETWORK, 64);
    c.write(datagram);
    NetConnection& from = c.bFromMatchServer ? *matchServer : *stranger;
    from.sendRaw(&datagram, GameSession::addressOf(*receiver()));
    frames(2);
    EXPECT_EQ(c.bMatched, screen->_peerAddress.sameEndpoint(NetAddress(kPeerIP, kPeerPort)));
    EXPECT_EQ(c.bMatched, !screen->_statusLog->_lines.empty());
    EXPECT_NE(std::string::npos, logText().find(c.logLine)) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, MasterServerRouteTest,
    testing::Values(RouteCase{"matchToServer", false, true,
                              [](Packet& d) { writeMatch(d, kPeerIP, kPeerPort); }, true,
                              "Matched with: 10.0.0.2:23006"},
                    RouteCase{"matchToClient", true, true,
                              [](Packet& d) { writeMatch(d, kPeerIP, kPeerPort); }, true,
                              "Matched with: 10.0.0.2:23006"},
                    RouteCase{"otherPortIsAGameDatagram", false, false, writeDisconnect, false,
                              "New DISCONNECT notify from 127.0.0.1"},
                    RouteCase{"truncated", false, true, writeTruncatedMatch, false,
                              "Dropped a malformed matchmaking datagram"},
                    RouteCase{"wildcardPeer", true, true,
                              [](Packet& d) { writeMatch(d, 0, kPeerPort); }, false,
                              "Dropped a malformed matchmaking datagram"},
                    RouteCase{"multicastPeer", false, true,
                              [](Packet& d) { writeMatch(d, 0xE0000001u, kPeerPort); }, false,
                              "Dropped a malformed matchmaking datagram"},
                    RouteCase{"portZero", false, true, [](Packet& d) { writeMatch(d, kPeerIP, 0); },
                              false, "Dropped a malformed matchmaking datagram"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoSessionScreenTest : public GameSession {};

TEST_F(NoSessionScreenTest, AMatchServerDatagramIsDropped) {
    startServer(NetHost::GAME_INTERNET);
    NetConnection matchServer(NetAddress(LOOPBACK, 0));
    configureMatchServer(global->_settings, connectionAddress(matchServer));
    Packet datagram(Packet::NETWORK, 64);
    writeMatch(datagram, kPeerIP, kPeerPort);
    matchServer.sendRaw(&datagram, GameSession::addressOf(*server));
    frames(2);
    EXPECT_NE(std::string::npos, logText().find("no session screen"));
}

}  // namespace
