/*
 * Sends matchmaking datagrams over real loopback sockets to the roles of a running game and checks
 * which of them lead to a probe. Each case goes from one socket, the configured matchmaking
 * server's or a stranger's, to the server or client role; two frames later the test looks at a
 * third socket for the probe, at the screen's heartbeat time and at the log. The matchmaking
 * address has to be in the settings before the datagram is sent, since the roles tell the senders
 * apart by it. A last test does the same with no session screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Vec3.h"
#include "net/NetAddress.h"
#include "session/ContextNetManager.h"
#include "session/MasterServerMessage.h"
#include "support/GameSession.h"

namespace {

// An IP of 0 stands for all interfaces and names no sender or destination, so loopback takes its
// place; the port stays. It changes a copy, not the connection's own address.
NetAddress connectionAddress(const NetConnection& connection) {
    NetAddress address = connection.address;
    if (address.getIP() == 0) address.setIP(NetAddress::LOOPBACK);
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
void writeDisconnect(Packet& datagram, const NetAddress&) {
    uint32_t magic = NetHost::CONTROL_MAGIC;
    uint32_t command = NetHost::DISCONNECT;
    datagram.doWord(magic);
    datagram.doWord(command);
}

// A complete match message. The cases vary the peer and the host flag; with the flag false the
// receiver sends no probe even to a good peer.
void writeMatchTo(Packet& datagram, const NetAddress& peer, bool bHostLocally) {
    MasterServerMessage::Match match;
    match.bHostLocally = bHostLocally;
    match.peer = peer;
    match.location = Vec3(0.0f, 0.0f, -1.0f);
    MasterServerMessage::writeMatch(datagram, match);
}

struct MasterRouteCase {
    const char* name;
    // The role that gets the datagram: the client if true, else the server.
    bool bClientRole;
    // Sent from the matchmaking server's address and port, or from its
    // address and another port.
    bool bFromMatchServer;
    // A plain function pointer, so the lambdas in the table can't capture. The peer's port is
    // known only once SetUp has bound its socket, so its address is handed over when the test
    // runs.
    void (*write)(Packet& datagram, const NetAddress& peer);
    // The named peer is sent the probe.
    bool bProbed;
    // Part of a line the log must contain, not the whole line.
    const char* logLine;
};

// During a game the matchmaking server's datagrams reach the roles' socket;
// the session screen takes them and sends the probe through its own.
class MasterServerRouteTest : public GameSession,
                              public testing::WithParamInterface<MasterRouteCase> {
protected:
    void SetUp() override {
        GameSession::SetUp();
        // Port 0 lets the system pick a free port, so the sockets share an address and differ by
        // port alone.
        matchServer = std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK, 0));
        stranger = std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK, 0));
        peer = std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK, 0));
        configureMatchServer(global->_settings, connectionAddress(*matchServer));
        screen = std::make_unique<ContextNetManager>(NO_GAME, false, false);
        screen->_connection = std::make_unique<NetConnection>(NetAddress(NetAddress::LOOPBACK, 0));
    }

    void TearDown() override {
        screen.reset();
        peer.reset();
        stranger.reset();
        matchServer.reset();
        GameSession::TearDown();
    }

    // For a client case the client must have been added first: front() of an empty list is
    // undefined.
    NetRole* receiver() {
        if (!GetParam().bClientRole) return server.get();
        return clients.front().get();
    }

    // Takes one datagram off the peer's socket, so a second call would not see it again. A probe
    // is the magic word and nothing after it; no datagram, another word or trailing bytes all
    // count as no probe.
    bool peerWasProbed() {
        Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        if (!peer->receivePacket(datagram)) return false;
        uint32_t magic = 0;
        datagram.doWord(magic);
        return magic == MasterServerMessage::MAGIC && datagram.isAtEnd();
    }

    std::unique_ptr<NetConnection> matchServer;
    std::unique_ptr<NetConnection> stranger;
    std::unique_ptr<NetConnection> peer;
    std::unique_ptr<ContextNetManager> screen;
};

TEST_P(MasterServerRouteTest, OnlyTheMatchServersDatagramsReachTheSessionScreen) {
    const MasterRouteCase& c = GetParam();
    startServer(NetHost::GAME_INTERNET);
    if (c.bClientRole) {
        addClient("Ann", NetHost::GAME_INTERNET);
        ASSERT_TRUE(joinAll());
    }
    // Starting from zero, a time more than four seconds ahead shows that the match moved it.
    screen->_nextHeartbeatTime = 0.0;
    Packet datagram(Packet::NETWORK, 64);
    c.write(datagram, connectionAddress(*peer));
    NetConnection& from = c.bFromMatchServer ? *matchServer : *stranger;
    from.sendRaw(&datagram, GameSession::addressOf(*receiver()));
    frames(2);
    EXPECT_EQ(c.bProbed, peerWasProbed());
    // After a match the next heartbeat waits five seconds.
    EXPECT_EQ(c.bProbed, screen->_nextHeartbeatTime > JexNetwork::now() + 4.0);
    EXPECT_NE(std::string::npos, logText().find(c.logLine)) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, MasterServerRouteTest,
    testing::Values(
        MasterRouteCase{"matchToServer", false, true,
                        [](Packet& d, const NetAddress& p) { writeMatchTo(d, p, true); }, true,
                        "onInGameMasterServerPacket(): Sent probe."},
        MasterRouteCase{"matchToClient", true, true,
                        [](Packet& d, const NetAddress& p) { writeMatchTo(d, p, true); }, true,
                        "onInGameMasterServerPacket(): Sent probe."},
        MasterRouteCase{"guestMatch", false, true,
                        [](Packet& d, const NetAddress& p) { writeMatchTo(d, p, false); }, false,
                        "onInGameMasterServerPacket(): Duplicate packet?"},
        MasterRouteCase{"otherPortIsAGameDatagram", false, false, writeDisconnect, false,
                        "New DISCONNECT notify from 127.0.0.1"},
        MasterRouteCase{
            "registeredIsIgnored", false, true,
            [](Packet& d, const NetAddress&) { MasterServerMessage::writeRegistered(d, 30.0); },
            false, "Got in-game packet"},
        MasterRouteCase{"truncated", false, true,
                        [](Packet& d, const NetAddress& p) {
                            // Stops after the type and the host flag, so the peer and the location
                            // are absent.
                            int type = MasterServerMessage::MATCH;
                            bool bHost = true;
                            d.doInt(type);
                            d.doBool(bHost);
                        },
                        false, "Dropped a malformed matchmaking datagram"},
        MasterRouteCase{"wildcardPeer", true, true,
                        [](Packet& d, const NetAddress& p) {
                            // The port is the peer's real one, so the zero IP alone is at fault.
                            writeMatchTo(d, NetAddress(0, p.getPort()), true);
                        },
                        false, "Dropped a malformed matchmaking datagram"},
        MasterRouteCase{"multicastPeer", false, true,
                        [](Packet& d, const NetAddress& p) {
                            writeMatchTo(d, NetAddress(0xE0000001u, p.getPort()), true);
                        },
                        false, "Dropped a malformed matchmaking datagram"},
        MasterRouteCase{
            "portZero", false, true,
            [](Packet& d, const NetAddress& p) { writeMatchTo(d, NetAddress(p.getIP(), 0), true); },
            false, "Dropped a malformed matchmaking datagram"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoSessionScreenTest : public GameSession {};

TEST_F(NoSessionScreenTest, AMatchServerDatagramIsDropped) {
    startServer(NetHost::GAME_INTERNET);
    NetConnection matchServer(NetAddress(NetAddress::LOOPBACK, 0));
    configureMatchServer(global->_settings, connectionAddress(matchServer));
    Packet datagram(Packet::NETWORK, 64);
    writeMatchTo(datagram, NetAddress(0x0A000002u, 23006), true);
    matchServer.sendRaw(&datagram, GameSession::addressOf(*server));
    frames(2);
    EXPECT_NE(std::string::npos, logText().find("no session screen"));
}

}  // namespace
