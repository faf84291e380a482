/*
 * Packs and unpacks the matchmaking datagrams one field at a time. A writer and its reader must
 * make the same Packet calls in the same order, because the readers tell fields apart by position
 * alone. The type is read first, and it tells the caller which field reader to use next. Field
 * readers fill local values and copy them to the caller's only after the checks pass, so a refused
 * datagram leaves the caller's data as it was.
 */
#include "session/MasterServerMessage.h"

#include <cmath>

#include "core/Packet.h"

namespace {

void writeMagic(Packet& datagram) {
    // doWord takes a variable that it can also read into, so the constant is copied to one.
    uint32_t magic = MasterServerMessage::MAGIC;
    datagram.doWord(magic);
}

void writeType(Packet& datagram, int type) {
    datagram.doInt(type);
}

}  // namespace

void MasterServerMessage::writeHeartbeat(Packet& datagram, const Heartbeat& heartbeat) {
    Heartbeat h = heartbeat;
    writeMagic(datagram);
    writeType(datagram, HEARTBEAT);
    datagram.doBool(h.bInGame);
    datagram.doBool(h.bReplyRequested);
    datagram.doBool(h.bDoNotMatch);
    // The language travels as a single byte. A negative value is sent as 0, since -1 would
    // otherwise arrive as 255.
    uint8_t language = static_cast<uint8_t>(h.language < 0 ? 0 : h.language);
    datagram.doBytes(&language, 1);
    datagram.doUString(h.productId, MAX_PRODUCT_ID);
    datagram.doFloat32(h.version);
    // The fourth flag joins the first three in their byte.
    datagram.doBool(h.bFriendsGame);
    datagram.doVector3Half(h.location);
    datagram.doInt(h.searchRange);
    datagram.doInt(h.playersHere);
    datagram.doInt(h.maxPlayers);
    datagram.doUString(h.keyword, MAX_KEYWORD);
}

void MasterServerMessage::writeLeave(Packet& datagram) {
    writeMagic(datagram);
    writeType(datagram, LEAVE);
}

void MasterServerMessage::writeProbe(Packet& datagram) {
    writeMagic(datagram);
}

void MasterServerMessage::writeError(Packet& datagram, const UString& text) {
    UString copy = text;
    // Replies carry no magic word, so readReplyType must be used on them and not readRequestType.
    writeType(datagram, ERROR_REPLY);
    datagram.doUString(copy);
}

void MasterServerMessage::writeRegistered(Packet& datagram, double interval) {
    writeType(datagram, REGISTERED);
    datagram.doFloat32(interval);
}

void MasterServerMessage::writeMatch(Packet& datagram, const Match& match) {
    Match m = match;
    writeType(datagram, MATCH);
    datagram.doBool(m.bHostLocally);
    datagram.doAddress(m.peer);
    datagram.doVector3Half(m.location);
}

bool MasterServerMessage::readRequestType(Packet& datagram, int& type) {
    uint32_t magic = 0;
    datagram.doWord(magic);
    type = -1;
    datagram.doInt(type);
    // The type may already be filled in when this returns false, so the result has to be tested
    // before the type is used.
    return !datagram.failed() && magic == MAGIC;
}

bool MasterServerMessage::readHeartbeatFields(Packet& datagram, Heartbeat& heartbeat) {
    Heartbeat h;
    datagram.doBool(h.bInGame);
    datagram.doBool(h.bReplyRequested);
    datagram.doBool(h.bDoNotMatch);
    uint8_t language = 0;
    datagram.doBytes(&language, 1);
    h.language = language;
    datagram.doUString(h.productId, MAX_PRODUCT_ID, Packet::PEER_TEXT);
    datagram.doFloat32(h.version);
    datagram.doBool(h.bFriendsGame);
    datagram.doVector3Half(h.location);
    datagram.doInt(h.searchRange);
    datagram.doInt(h.playersHere);
    datagram.doInt(h.maxPlayers);
    datagram.doUString(h.keyword, MAX_KEYWORD, Packet::PEER_TEXT);
    // A version that is NaN is refused here because it compares unequal to every number, itself
    // included, so no later comparison could match it.
    if (datagram.failed() || !std::isfinite(h.version)) return false;
    for (int count : {h.playersHere, h.maxPlayers}) {
        // Counts of 0 and 255 pass, while -1 and 256 make the whole heartbeat unreadable.
        if (count < 0 || count > MAX_PLAYER_COUNT) return false;
    }
    heartbeat = h;
    return true;
}

bool MasterServerMessage::readReplyType(Packet& datagram, int& type) {
    type = -1;
    datagram.doInt(type);
    return !datagram.failed();
}

bool MasterServerMessage::readErrorFields(Packet& datagram, UString& text) {
    UString read;
    datagram.doUString(read, MAX_ERROR_TEXT, Packet::PEER_TEXT);
    if (datagram.failed()) return false;
    text = read;
    return true;
}

bool MasterServerMessage::readRegisteredFields(Packet& datagram, double& interval) {
    double read = 0.0;
    datagram.doFloat32(read);
    // The finite test is needed beside the sign test: NaN <= 0.0 is false, so NaN would pass the
    // latter.
    if (datagram.failed() || !std::isfinite(read) || read <= 0.0) return false;
    interval = read;
    return true;
}

bool MasterServerMessage::readMatchFields(Packet& datagram, Match& match) {
    Match m;
    datagram.doBool(m.bHostLocally);
    datagram.doAddress(m.peer);
    datagram.doVector3Half(m.location);
    if (datagram.failed() || !isReachable(m.peer)) return false;
    match = m;
    return true;
}

bool MasterServerMessage::isReachable(const NetAddress& address) {
    const uint32_t ip = address.getIP();
    const bool bMulticast = (ip >> 28) == 0xEu;
    return ip != 0 && ip != NetAddress::BROADCAST && !bMulticast && address.getPort() != 0;
}
