#include "net/Server.h"

#include <cstdlib>

#include "core/Jex.h"
#include "core/Logger.h"
#include "core/RootObject.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/Node.h"

Server::Server(const UString& applicationId, double version, const UString& playerName,
               int gameType, int maxNodes)
    : NetRole(applicationId, version, playerName, gameType, true) {
    this->maxNodes = maxNodes;
    hostUID = drawHostUID();
}

Server::~Server() {
    if (JEX && JEX->_logger) JEX->_logger->log("%s(): %s", "~Server", "SERVER stop");
}

// One bit per draw, the first the highest; the control word is never a UID.
uint32_t Server::drawHostUID() {
    uint32_t uid = CONTROL_MAGIC;
    while (uid == CONTROL_MAGIC) {
        uid = 0;
        for (int bit = 0; bit < 32; ++bit) uid = uid * 2 + static_cast<uint32_t>(rand() % 2);
    }
    return uid;
}

RootObject* Server::rootObject() const {
    return static_cast<RootObject*>(root);
}

void Server::startSession(Packet* state) {
    if (!state) {
        RootObject* newRoot = createRoot();
        registerObject(newRoot, 1);
        newRoot->start();
        return;
    }
    NetRole* saved = JexNetwork::currentRole();
    THEROLE = this;
    processPacket(*state);
    notifyObjectsJoined();
    THEROLE = saved;
}

Packet* Server::buildStateSnapshot(int flags) {
    NetRole* saved = JexNetwork::currentRole();
    THEROLE = this;
    auto* snapshot = new Packet(flags, SNAPSHOT_CAPACITY);
    writeFullState(snapshot);
    snapshot->rewindToRead();
    THEROLE = saved;
    return snapshot;
}

// The joining client receives the whole state as one message, which the link
// carries up to Node::MAX_MESSAGE_BYTES. A state past that is turned away, not
// sent: the writer stops there, in a packet with room for any one object more.
void Server::onConnect(Node* node) {
    NetRole::onConnect(node);
    Packet state(Packet::NETWORK, SNAPSHOT_CAPACITY);
    if (!writeFullState(&state, Node::MAX_MESSAGE_BYTES)) {
        consoleLine("onConnect",
                    formatString("The game's state is larger than %d bytes; '%s' turned away.",
                                 Node::MAX_MESSAGE_BYTES, node->name.c_str()));
        sendRefuse(node->address, JEX->_language->getText(TEXT_ERRORSERVERISFULL));
        dropNode(node, true);
        return;
    }
    sendPacketToNode(state, node);
    if (JEX && JEX->_logger) {
        JEX->_logger->log("%s(): Sending initial client state: %d bytes", "onConnect",
                          state.getLength());
    }
    if (rootObject()) rootObject()->server_playerConnected(node);
}

void Server::onNodeDisconnected(Node* node) {
    if (rootObject()) rootObject()->server_playerDisconnected(node);
}
