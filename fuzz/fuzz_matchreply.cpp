// Feeds arbitrary bytes to the readers of the matchmaking server's replies
// and to the reader of the heartbeat fields the server itself reads.
// Whatever the bytes, no reader may read beyond them, a match may only
// name a peer that can be reached (no wildcard, broadcast or multicast
// address, no port 0), and a heartbeat's player counts stay in range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

// Packets are engine objects: the engine object, made once.
struct Engine {
    Engine() { JEX = &jex; }

    Jex jex;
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
    int type = -1;
    if (!MasterServerMessage::readReplyType(datagram, type)) return 0;
    MasterServerMessage::Match match;
    UString text;
    double interval = 0.0;
    if (type == MasterServerMessage::MATCH &&
        MasterServerMessage::readMatchFields(datagram, match) && !isReachable(match.peer)) {
        __builtin_trap();
    }
    if (type == MasterServerMessage::ERROR_REPLY &&
        MasterServerMessage::readErrorFields(datagram, text)) {
        for (char c : text.str()) {
            if (static_cast<unsigned char>(c) < 32) __builtin_trap();
        }
    }
    MasterServerMessage::Heartbeat heartbeat;
    if (type == MasterServerMessage::HEARTBEAT &&
        MasterServerMessage::readHeartbeatFields(datagram, heartbeat)) {
        for (int count : {heartbeat.playersHere, heartbeat.maxPlayers}) {
            if (count < 0 || count > MasterServerMessage::MAX_PLAYER_COUNT) __builtin_trap();
        }
    }
    if (type == MasterServerMessage::REGISTERED &&
        MasterServerMessage::readRegisteredFields(datagram, interval) && !(interval > 0.0)) {
        __builtin_trap();
    }
    return 0;
}
