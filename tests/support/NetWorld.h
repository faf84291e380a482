#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameInfo.h"
#include "core/Packet.h"
#include "core/TimeKeeper.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"
#include "net/Node.h"
#include "support/EngineScope.h"
#include "support/FakeClock.h"
#include "support/InstalledService.h"

// What the network layer needs of the engine, for the lifetime of a test: a
// clock that moves only when told, the English texts and the network
// service with localhost emulation on. Declare it before any network object.
class NetWorld {
public:
    NetWorld() {
        FakeClock::reset();
        clock = std::make_unique<TimeKeeper>(FakeClock::now, FakeClock::sleep);
        _installedClock.emplace(scope.engine()._timeKeeper, *clock);
        // English without naming the input keys: the network layer reads
        // texts only, and no input service exists here.
        language.currentLanguage = 0;
    }
    NetWorld(const NetWorld&) = delete;
    NetWorld& operator=(const NetWorld&) = delete;

    // Moves the clock on by whole milliseconds.
    static void advance(double seconds) {
        FakeClock::ticks += static_cast<uint32_t>(seconds * 1000.0 + 0.5);
    }
    static double now() { return JexNetwork::now(); }

    EngineScope scope;
    std::unique_ptr<TimeKeeper> clock;
    Language language;
    JexNetwork network;

private:
    std::optional<InstalledService<TimeKeeper>> _installedClock;
    InstalledService<Language> _installedLanguage{scope.engine()._language, language};
    InstalledService<JexNetwork> _installedNetwork{scope.engine()._network, network};
};

// A host that records what its hooks are told.
class RecordingHost : public NetHost {
public:
    using NetHost::NetHost;

    void onConnect(Node* node) override { ++connects; }
    void onNodeDisconnected(Node* node) override { ++disconnects; }
    bool processPacket(Packet& message) override {
        messages.emplace_back(message.data(), message.data() + message.getLength());
        return true;
    }
    void onRefused(UString reason) override { refusals.push_back(reason.str()); }

    Node* firstNode() const { return static_cast<Node*>(nodes._firstChild); }

    int connects = 0;
    int disconnects = 0;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<std::string> refusals;
};

// A host of this game with its own connection on `local` (127.0.0.1 gives
// the emulated link while emulation is on).
inline std::unique_ptr<RecordingHost> makeHost(bool isServer, const UString& name = "Bob",
                                               double version = 3.6,
                                               const UString& applicationId = GAME_NAME,
                                               NetAddress local = NetAddress(NetAddress::LOOPBACK,
                                                                             0)) {
    auto host =
        std::make_unique<RecordingHost>(applicationId, version, name, NetHost::GAME_SOLO, isServer);
    host->connection = new NetConnection(local);
    host->bOwnsConnection = true;
    host->maxNodes = 1;
    if (isServer) host->hostUID = 0x5E4E5E4Eu;
    return host;
}

// The connection's own address as peers reach it.
inline NetAddress addressOf(const NetHost& host) {
    NetAddress address = host.connection->address;
    if (address.getIP() == 0) address.setIP(NetAddress::LOOPBACK);
    return address;
}

// CONNECT from the client, the server's answer, and the client reading it.
inline void handshake(NetHost& server, NetHost& client) {
    client.sendConnect(addressOf(server));
    server.service();
    client.service();
}

// A message of the given bytes, as a role writes one.
inline std::unique_ptr<Packet> messageOf(const std::vector<uint8_t>& bytes) {
    auto message = std::make_unique<Packet>(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    if (!bytes.empty()) {
        message->doBytes(const_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    return message;
}
