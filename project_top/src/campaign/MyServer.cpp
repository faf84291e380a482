/*
 * Adds the game's own behaviour to the network server role, mostly by calling the base handler
 * first and then informing the current SessionLink. That link may be absent, so each use checks
 * for it. For incoming datagrams the order is reversed: the link is offered the packet first, and
 * the base class gets it only if the link does not take it.
 */
#include "campaign/MyServer.h"

#include "campaign/MyRootObject.h"
#include "campaign/SessionLink.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "widgets/MessageLog.h"

namespace {

constexpr float kDebugOverlayX = -390.0f;
constexpr float kDebugOverlayY = 280.0f;

}  // namespace

MyServer::MyServer(const UString& applicationId, double version, const UString& playerName,
                   int gameType, int maxNodes)
    : Server(applicationId, version, playerName, gameType, maxNodes) {}

void MyServer::draw() {
    if (JEX->bDebugLocked) return;
    if (JEX->_input && JEX->_input->_keys[DIK_F3]) return;
    NetRole::draw();
    if (root) drawDebugOverlay(kDebugOverlayX, kDebugOverlayY, 0.0f, GLOBAL->_fontTiny);
}

void MyServer::onConnect(Node* node) {
    Server::onConnect(node);
    if (SessionLink* link = SessionLink::current()) link->requestHeartbeatSoon();
}

void MyServer::onNodeDisconnected(Node* node) {
    Server::onNodeDisconnected(node);
    SessionLink* link = SessionLink::current();
    // The order of the tests matters: a heartbeat is requested only in internet games, and the
    // invitation message follows only when that request returns true.
    if (!link || gameType != GAME_INTERNET || !link->requestHeartbeatSoon()) return;
    if (auto* gameRoot = dynamic_cast<MyRootObject*>(root)) {
        gameRoot->addSystemMessage(JEX->_language->getText(TEXT_INVITINGPLAYERS), false);
    }
}

void MyServer::onRefused(UString reason) {
    Server::onRefused(reason);
    if (SessionLink* link = SessionLink::current()) {
        link->addLogLine(formatString("%s failure: %s", "SERVER", reason.c_str()));
    }
}

void MyServer::serviceInPacket(Packet* datagram) {
    SessionLink* link = SessionLink::current();
    if (!link || !link->divert(*datagram)) Server::serviceInPacket(datagram);
}

RootObject* MyServer::createRoot() {
    return new MyRootObject;
}
