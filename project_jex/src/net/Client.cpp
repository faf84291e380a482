/*
 * Drives the client end of a connection from a per-frame tick, which runs the base role first,
 * then the connection request, then the exit keys. Requests repeat while there is no node and stop
 * once one connects. A lost node or certain keys end up in quitReason, and the first processed
 * packet also triggers a one-time notification of the objects.
 */
#include "net/Client.h"

#include "core/Console.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"

namespace {

// Once accepted, a client never asks again: a lost server ends the game.
constexpr double kNoMoreRequests = 999999.0;
constexpr double kRequestInterval = 1.0;

}  // namespace

Client::Client(const UString& applicationId, double version, const UString& playerName,
               int gameType)
    : NetRole(applicationId, version, playerName, gameType, false) {
    maxNodes = 1;
}

Client::~Client() {
    if (JEX && JEX->_logger) JEX->_logger->log("%s(): %s", "~Client", "CLIENT stop");
}

void Client::start(NetAddress address) {
    serverAddress = address;
    NetRole* role = JexNetwork::currentRole();
    const char* tag = role && role->isServer ? "S      " : "     C ";
    const UString text = formatString("Connecting to %s", address.toString().c_str());
    if (JEX && JEX->_console) JEX->_console->print("%s %s |   %s", tag, "start", text.c_str());
}

void Client::tick(double time, double timeStep) {
    NetRole::tick(time, timeStep);
    requestConnection(time);
    checkExitKeys();
}

// A client that plays a recording back has no server to ask.
void Client::requestConnection(double time) {
    // The comparison is strict: a request sent at time 5.0 sets the next one to 6.0, and a tick at
    // exactly 6.0 still sends nothing.
    if (netPlayback || time <= nextConnectTime || getNodeCount() != 0) return;
    sendConnect(serverAddress);
    nextConnectTime = time + kRequestInterval;
}

void Client::checkExitKeys() {
    const JexInput* input = JEX ? JEX->_input.get() : nullptr;
    if (!input) return;
    // Comparing with the previous state makes this true only in the frame where the key goes down.
    const bool pressed = input->_keys[DIK_X] && !input->_prevKeys[DIK_X];
    if (pressed && input->_modifierState == MODIFIER_CTRL_ALT) quitReason = QUIT_EMERGENCY;
    // A playback has no server to open the in-game menu: Escape leaves it.
    const bool escape = input->_keys[DIK_ESCAPE] && !input->_prevKeys[DIK_ESCAPE];
    // Escape yields to a reason already set, including the emergency one from just above, whereas
    // Ctrl+Alt+X overwrites it.
    if (netPlayback && escape && quitReason == QUIT_NONE) quitReason = QUIT_USER;
}

void Client::onConnect(Node* node) {
    NetRole::onConnect(node);
    nextConnectTime += kNoMoreRequests;
}

void Client::onNodeDisconnected(Node*) {
    quitReason = QUIT_DISCONNECTED;
}

bool Client::processPacket(Packet& message) {
    const bool accepted = NetRole::processPacket(message);
    // The base class has already handled the message here, and the flag is cleared whether or not
    // it was accepted.
    if (bFirstPacketPending) {
        notifyObjectsJoined();
        bFirstPacketPending = false;
    }
    return accepted;
}
