/*
 * Runs the client end of a network game: it filters what the server sends and draws the game with
 * a message log on top. A datagram is offered to the current SessionLink first; what the link
 * leaves goes to the base class, and remote calls and object states are held back until the root
 * has its game. The log sits in a context of its own, so this class must update and render it
 * itself.
 */
#include "campaign/MyClient.h"

#include "campaign/MyRootObject.h"
#include "campaign/SessionLink.h"
#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/Node.h"
#include "shell/Global.h"
#include "widgets/MessageLog.h"

MyClient::MyClient(const UString& applicationId, double version, const UString& playerName,
                   int gameType)
    : Client(applicationId, version, playerName, gameType),
      messageContext(std::make_unique<Context>()) {
    auto* log = new MessageLog;
    messageContext->addLast(log);
    messageLog.set(log);
    log->setFont(GLOBAL ? GLOBAL->_fontSmall : nullptr);
    // With a half width of 400 and a half height of 300 the origin is (400, -300, 0).
    log->_origin = Vec3(Camera::halfWidth(), -Camera::halfHeight(), 0.0f);
    log->_maxLines = LOG_LINES;
    log->_textFlags = LOG_TEXT_FLAGS;
    log->_showTime = LOG_SHOW_TIME;
    log->bBottomUp = true;
    log->bDimOldLines = true;
}

MyClient::~MyClient() = default;

void MyClient::tick(double time, double timeStep) {
    Client::tick(time, timeStep);
    messageContext->update(time, timeStep);
}

void MyClient::processCommand(Packet& message, int code) {
    const auto* game = dynamic_cast<const MyRootObject*>(root);
    // A null root fails the cast and counts as no game. Other codes still pass, so the state that
    // brings the game can arrive.
    if (code == RPCCALL && !(game && game->hasGame())) {
        refuseCall("a call before the game's state");
        return;
    }
    Client::processCommand(message, code);
}

// The root is accepted unconditionally, as the controller hangs below it; other objects wait until
// gameController is set.
bool MyClient::mayTakeState(const JexBase& object) const {
    const auto* game = dynamic_cast<const MyRootObject*>(root);
    return &object == root || (game && game->gameController);
}

void MyClient::draw() {
    if (!JEX->bDebugLocked && JEX->_input && JEX->_input->_keys[DIK_F2]) return;
    NetRole::draw();
    // Only the first local player goes on, so the overlay and log aren't drawn once per player.
    if (localPlayerIndex != 0) return;
    if (root) {
        drawDebugOverlay(debugOverlayPos.x, debugOverlayPos.y, debugOverlayPos.z,
                         GLOBAL ? GLOBAL->_fontTiny : nullptr);
    }
    messageContext->render();
}

void MyClient::onConnect(Node* node) {
    Client::onConnect(node);
    addLogLine(
        formatString(JEX->_language->getText(TEXT_CONNECTEDTO), node->address.toString().c_str()));
}

void MyClient::onNodeDisconnected(Node* node) {
    Client::onNodeDisconnected(node);
    addLogLine(formatString(JEX->_language->getText(TEXT_DISCONNECTEDFROM),
                            node->address.toString().c_str()));
}

void MyClient::onRefused(UString reason) {
    Client::onRefused(reason);
    addLogLine(reason);
    if (SessionLink* link = SessionLink::current()) {
        link->addLogLine(formatString("%s failure: %s", "CLIENT", reason.c_str()));
    }
}

void MyClient::addLogLine(const UString& line) {
    if (MessageLog* log = messageLog.get()) log->addMessage(line);
}

void MyClient::serviceInPacket(Packet* datagram) {
    SessionLink* link = SessionLink::current();
    // A diverted datagram never reaches the base class.
    if (!link || !link->divert(*datagram)) Client::serviceInPacket(datagram);
}
