#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/MathConstants.h"
#include "core/Packet.h"
#include "net/JexNetwork.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"
#include "session/ContextNetManager.h"
#include "session/MasterServerMessage.h"
#include "support/InstalledService.h"
#include "support/MenuScreenWindow.h"
#include "widgets/WorldMap.h"

namespace {

constexpr float kDegree = kPi / 180.0f;

// The status screen of an internet session in a window, registered with a
// matchmaking server of the test's own on the loopback network.
class SessionScreenWindow : public MenuScreenWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MenuScreenWindow::SetUp());
        network = std::make_unique<JexNetwork>();
        installedNetwork.emplace(engine.engine()._network, *network);
        matchServer = std::make_unique<NetConnection>(NetAddress(0u, 0));
        peer = std::make_unique<NetConnection>(NetAddress(0u, 0));
        // A socket address: family, then port and IPv4 address in network
        // byte order.
        uint8_t* bytes = global->_settings.matchServerAddress;
        std::memset(bytes, 0, sizeof global->_settings.matchServerAddress);
        bytes[0] = 2;
        const uint16_t port = matchServer->address.getPort();
        bytes[2] = uint8_t(port >> 8);
        bytes[3] = uint8_t(port);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(NetAddress::LOOPBACK >> (24 - 8 * i));
    }

    // The session says goodbye while the network is still there.
    void TearDown() override {
        ContextManager* stack = global->_contextManager.get();
        while (Context* top = stack->getTopContext()) {
            stack->unlinkChild(top);
            delete top;
        }
        peer.reset();
        matchServer.reset();
        installedNetwork.reset();
        network.reset();
        MenuScreenWindow::TearDown();
    }

    // Answers the session at the address its datagrams came from.
    void reply(void (*write)(Packet&, const NetAddress&)) {
        Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
        while (matchServer->receivePacket(datagram)) session = datagram.address;
        ASSERT_NE(0, session.getPort());
        Packet answer(Packet::NETWORK, 256);
        write(answer, NetAddress(NetAddress::LOOPBACK, peer->address.getPort()));
        matchServer->sendRaw(&answer, session);
    }

    std::unique_ptr<JexNetwork> network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<NetConnection> matchServer;
    std::unique_ptr<NetConnection> peer;
    NetAddress session;
};

// A player matched with a guest far away: the status lines, and below them
// the map with the other player's pin.
TEST_F(SessionScreenWindow, AMatchShowsThePeersPlaceOnTheMap) {
    auto* screen = new ContextNetManager(NetHost::GAME_INTERNET, false, false);
    global->_contextManager->pushContext(screen);
    run(0.1);
    reply([](Packet& d, const NetAddress&) { MasterServerMessage::writeRegistered(d, 30.0); });
    run(0.1);
    ASSERT_EQ(ContextNetManager::STATE_WAITING_FOR_MATCH, screen->state);
    reply([](Packet& d, const NetAddress& peer) {
        MasterServerMessage::Match match;
        match.peer = peer;
        // Longitude 139.7 degrees east, latitude 35.7 degrees north.
        match.location = Global::latLongToVector(139.7f * kDegree, 35.7f * kDegree);
        MasterServerMessage::writeMatch(d, match);
    });
    run(0.2);
    ASSERT_EQ(ContextNetManager::STATE_REMOTE_HOST, screen->state);
    ASSERT_NE(nullptr, screen->_worldMap);
    snap("session-matched.png");

    // The map fills its place below the status lines; the pin stands right
    // of the middle and above it, where the east and the north are.
    const Skin* map = screen->_worldMap->skin;
    const float halfWidth = map->width * 0.25f;
    const float halfHeight = map->height * 0.25f;
    int lit = 0;
    for (float y = -140.0f - halfHeight + 4.0f; y < -140.0f + halfHeight - 4.0f; y += 4.0f) {
        for (float x = -halfWidth + 4.0f; x < halfWidth - 4.0f; x += 4.0f) {
            const UColor c = at(x, y);
            if (c.r + c.g + c.b > 60) ++lit;
        }
    }
    EXPECT_GT(lit, int(halfWidth * halfHeight / 16.0f));
    const Vec3 pin = screen->_worldMap->_pushpin->position;
    EXPECT_GT(pin.x, 0.0f);
    EXPECT_GT(pin.y, -140.0f);
    // The status lines at the top.
    EXPECT_GT(brightPixels(-200, 260, 200, 100), 200);
}

}  // namespace
