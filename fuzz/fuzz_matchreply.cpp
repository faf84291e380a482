// Feeds arbitrary bytes to the session screen as a datagram of the matchmaking
// server that arrives during a game. Whatever the bytes, the screen must
// never read beyond them, and it may only take a peer that can be reached:
// no wildcard, broadcast or multicast address, no port 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/Jex.h"
#include "core/Packet.h"
#include "language/Language.h"
#include "net/NetAddress.h"
#include "session/ContextNetManager.h"

namespace {

// The engine services the screen uses, made once.
struct Engine {
    Engine() {
        JEX = &jex;
        language.currentLanguage = 0;
        jex._language = &language;
    }

    Jex jex;
    Language language;
};

bool isReachable(const NetAddress& address) {
    const uint32_t ip = address.getIP();
    return ip != 0 && ip != 0xFFFFFFFFu && (ip >> 28) != 0xEu && address.getPort() != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    if (size > Packet::DEFAULT_CAPACITY) return 0;
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    if (size > 0) datagram.doBytes(const_cast<uint8_t*>(data), static_cast<int>(size));
    datagram.rewindToRead();
    auto screen = std::make_unique<ContextNetManager>();
    screen->onInGameMasterServerPacket(datagram);
    const NetAddress& peer = screen->_peerAddress;
    const bool bTaken = peer.getIP() != 0 || peer.getPort() != 0;
    if (bTaken && !isReachable(peer)) __builtin_trap();
    return 0;
}
