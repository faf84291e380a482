#include "session/ContextNetManager.h"

#include "core/Jex.h"
#include "core/Logger.h"
#include "core/Packet.h"
#include "core/Vec3.h"
#include "language/Language.h"
#include "menu/MessageLog.h"
#include "net/JexNetwork.h"
#include "shell/Global.h"

namespace {

constexpr double kHeartbeatSoon = 1.0;

}  // namespace

ContextNetManager::ContextNetManager() : _statusLog(new MessageLog) {
    addLast(_statusLog);
    if (GLOBAL) GLOBAL->_netManager = this;
}

ContextNetManager::~ContextNetManager() {
    if (GLOBAL && GLOBAL->_netManager == this) GLOBAL->_netManager = nullptr;
}

ContextNetManager* ContextNetManager::current() {
    return GLOBAL ? GLOBAL->_netManager : nullptr;
}

void ContextNetManager::onInGameMasterServerPacket(Packet& datagram) {
    int type = -1;
    datagram.doInt(type);
    if (!datagram.failed() && type != MATCH_REPLY) return;
    bool bHostLocally = false;
    NetAddress peer;
    Vec3 location;
    datagram.doBool(bHostLocally);
    datagram.doAddress(peer);
    datagram.doVector3Half(location);
    if (datagram.failed() || !isPeerAddress(peer)) {
        logComponent("onInGameMasterServerPacket",
                     formatString("Dropped a malformed matchmaking datagram from %s.",
                                  datagram.address.toString().c_str()));
        return;
    }
    _peerAddress = peer;
    _statusLog->addMessage(
        formatString(JEX->_language->getText(TEXT_NETMANAGERMATCHEDWITH), peer.toString().c_str()));
}

void ContextNetManager::requestHeartbeatSoon() {
    _nextHeartbeatTime = JexNetwork::now() + kHeartbeatSoon;
}

// Nobody can be reached at the wildcard address, a broadcast or a multicast
// group, or at port 0.
bool ContextNetManager::isPeerAddress(const NetAddress& address) {
    const uint32_t ip = address.getIP();
    const bool bMulticast = (ip >> 28) == 0xEu;
    return ip != 0 && ip != 0xFFFFFFFFu && !bMulticast && address.getPort() != 0;
}
