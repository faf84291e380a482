/*
 * Compares a datagram's sender with the matchmaking server's address and passes a match to the
 * current session screen. The address is rebuilt from the settings on each call, so a changed
 * setting applies from the next datagram on.
 */
#include "session/MasterServerRoute.h"

#include <cstdint>

#include "core/Logger.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/ContextNetManager.h"
#include "shell/Global.h"

bool MasterServerRoute::divert(Packet& datagram) {
    // GLOBAL is tested first because masterServerAddress reads the settings through it.
    if (!GLOBAL || !datagram.address.sameEndpoint(masterServerAddress())) return false;
    ContextNetManager* screen = ContextNetManager::current();
    if (screen) {
        screen->onInGameMasterServerPacket(datagram);
    } else {
        logComponent("serviceInPacket", "Dropped a matchmaking datagram: no session screen.");
    }
    return true;
}

// The record keeps a socket address: family, then the port and the IPv4
// address in network byte order.
NetAddress MasterServerRoute::masterServerAddress() {
    const uint8_t* bytes = GLOBAL->_settings.matchServerAddress;
    // The bytes 0x1F and 0x90 give 0x1F90, port 8080, on a machine of either byte order.
    const uint16_t port = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
    const uint32_t ip = uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 |
                        uint32_t(bytes[6]) << 8 | uint32_t(bytes[7]);
    return NetAddress(ip, port);
}
