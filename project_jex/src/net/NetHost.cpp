/*
 * Runs one side of the game protocol, server or client, over a connection that must be set before
 * service() is called. Each service() call drains the connection, then processes the completed
 * messages in inQready, then drops nodes that no longer answer. A datagram's first word decides
 * its path: CONTROL_MAGIC leads to the connect, accept, refuse and disconnect handlers, another
 * value is looked up as a node's UID and leads to the numbered data link. Outgoing messages are
 * cut into fragments built in the shared outPacket and kept with the node, so that a resend
 * request can be met.
 */
#include "net/NetHost.h"

#include <cstdint>
#include <cstdlib>

#include "core/Console.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/LanDiscoverySettings.h"
#include "net/NetConnection.h"
#include "net/Node.h"

namespace {

// The versions of both sides are equal when they differ by less than this;
// the version travels as a 4-byte float.
constexpr double kVersionTolerance = 0.001;
constexpr int kNameVariants = 16;
// A request is answered only when the datagram was last sent longer ago
// than this many round trips, so one loss is not answered twice.
constexpr double kResendPings = 1.1;

const char* text(TextId number) {
    return JEX->_language->getText(number);
}

}  // namespace

NetHost::NetHost(const UString& applicationId, double version, const UString& playerName,
                 int gameType, bool isServer)
    : gameType(gameType),
      isServer(isServer),
      applicationId(applicationId),
      version(version),
      playerName(playerName) {
    logComponent("NetHost", formatString("Creating %s host...", isServer ? "SERVER" : "CLIENT"));
}

// Nodes go first, because dropping them sends each a DISCONNECT through the connection. A
// connection the host does not own is left open for its owner.
NetHost::~NetHost() {
    dropAllNodes();
    if (bOwnsConnection && connection) {
        delete connection;
        connection = nullptr;
    }
}

// A playback has no peers in the list but counts as one node.
int NetHost::getNodeCount() const {
    if (gameType == GAME_PLAYBACK) return 1;
    return nodes.countChildren();
}

// ---- helpers -------------------------------------------------------------------

void NetHost::writeWord(Packet& packet, uint32_t word) {
    packet.doWord(word);
}

// doWord serves both directions, reading or writing through the reference according to the
// packet's mode. That is why the writers in this class copy constants and members into locals
// before passing them.
uint32_t NetHost::readWord(Packet& packet) {
    uint32_t word = 0;
    packet.doWord(word);
    return word;
}

// Version checks compare the peer with GAME_VERSION, while the version given to the constructor is
// the one sent out.
double NetHost::localVersion() {
    return std::atof(GAME_VERSION);
}

bool NetHost::isLogging() {
    return JEX && JEX->_logger;
}

// Asks the limiter once per datagram and keeps the verdict in _datagramLog, so the lines about one
// datagram are either all written or all held back. serviceInPacket resets the verdict for the
// next one.
bool NetHost::mayLogAbout(const Packet& datagram) {
    // Console lines go to the console, or to the log without one.
    if (!JEX || (!JEX->_console && !JEX->_logger)) return false;
    if (_datagramLog == LogVerdict::UNDECIDED) {
        const double now = JexNetwork::now();
        reportSuppressed(now);
        _datagramLog =
            _logLimiter.admit(datagram.address, now) ? LogVerdict::LOG : LogVerdict::QUIET;
    }
    return _datagramLog == LogVerdict::LOG;
}

void NetHost::reportSuppressed(double now) {
    SenderLogLimiter::Suppressed held;
    // Each call hands out one held count until none is left. service() runs this too, so the
    // counts come out even when no further datagram asks to be logged.
    while (_logLimiter.takeSuppressed(now, held)) {
        const UString from = held.bOthers ? UString("other senders") : held.sender.toString();
        consoleLine("serviceInPacket",
                    formatString("%u more datagrams from %s were not logged.",
                                 static_cast<unsigned>(held.count), from.c_str()));
    }
}

void NetHost::logDropped(const char* function, const Packet* datagram, const char* why) {
    if (!mayLogAbout(*datagram)) return;
    logComponent(function, formatString("Dropped a datagram from %s: %s.",
                                        datagram->address.toString().c_str(), why));
}

// The logger is used only when there is no console; with neither, the line is dropped.
void NetHost::consoleLine(const char* function, const UString& line) const {
    const char* tag = isServer ? "S      " : "     C ";
    if (JEX && JEX->_console) {
        JEX->_console->print("%s %s |   %s", tag, function, line.c_str());
    } else if (JEX && JEX->_logger) {
        JEX->_logger->log("> %s %s |   %s", tag, function, line.c_str());
    }
}

// ---- control datagrams -----------------------------------------------------------

void NetHost::writeControlHeader(Packet& datagram, uint32_t command) {
    writeWord(datagram, CONTROL_MAGIC);
    writeWord(datagram, command);
}

void NetHost::sendControl(Packet& datagram, NetAddress to) {
    if (connection) connection->sendRaw(&datagram, to);
}

void NetHost::sendConnect(NetAddress to) {
    // Kept because isExpectedServer later compares the sender of an ACCEPT or REFUSE with it.
    connectTarget = to;
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    writeControlHeader(datagram, CONNECT);
    UString id = applicationId;
    double sentVersion = version;
    UString name = playerName;
    datagram.doUString(id, MAX_APPLICATION_ID);
    datagram.doFloat32(sentVersion);
    datagram.doUString(name, MAX_PLAYER_NAME);
    sendControl(datagram, to);
}

void NetHost::sendAccept(Node* node) {
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    writeControlHeader(datagram, ACCEPT);
    UString id = applicationId;
    double sentVersion = version;
    datagram.doUString(id, MAX_APPLICATION_ID);
    datagram.doFloat32(sentVersion);
    // The order matters to receiveAccept: the first UID becomes the client's name for the server,
    // the second the client's own hostUID, which it then puts at the front of each data datagram.
    writeWord(datagram, hostUID);
    writeWord(datagram, node->nodeUID);
    sendControl(datagram, node->address);
}

// Takes an address rather than a node, since a peer is refused before a node is created for it.
void NetHost::sendRefuse(NetAddress to, const UString& reason) {
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    writeControlHeader(datagram, REFUSE);
    UString sent = reason;
    datagram.doUString(sent);
    sendControl(datagram, to);
}

void NetHost::sendDisconnect(Node* node) {
    Packet datagram(Packet::NETWORK, Packet::DEFAULT_CAPACITY);
    writeControlHeader(datagram, DISCONNECT);
    // The receiver finds the node to drop by this UID, together with the address the datagram came
    // from.
    writeWord(datagram, hostUID);
    sendControl(datagram, node->address);
}

void NetHost::serviceInPacket(Packet* datagram) {
    _datagramLog = LogVerdict::UNDECIDED;
    if (datagram->remaining() < 4) return;
    uint32_t first = readWord(*datagram);
    if (first == CONTROL_MAGIC) {
        serviceInPacketSpecial(datagram);
    } else {
        serviceInPacketNormal(datagram, first);
    }
}

void NetHost::serviceInPacketSpecial(Packet* datagram) {
    if (datagram->remaining() < 4) return;
    // CONNECT is served only by a server and ACCEPT only by a client; an unknown command is passed
    // over without a log line.
    switch (readWord(*datagram)) {
        case DISCONNECT:
            receiveDisconnect(datagram);
            break;
        case REFUSE:
            receiveRefuse(datagram);
            break;
        case CONNECT:
            if (isServer) receiveConnect(datagram);
            break;
        case ACCEPT:
            if (!isServer) receiveAccept(datagram);
            break;
        default:
            break;
    }
}

// A server believes a disconnect only from the node's exact address.
void NetHost::receiveDisconnect(Packet* datagram) {
    const NetAddress& sender = datagram->address;
    if (mayLogAbout(*datagram)) {
        logComponent("serviceInPacketSpecial",
                     formatString("%s: New DISCONNECT notify from %s",
                                  isServer ? "SERVER" : "CLIENT", sender.toString().c_str()));
    }
    if (datagram->remaining() < 4) return;
    Node* node = findNodeByUID(readWord(*datagram), &sender);
    if (!node) return;
    if (isServer && node->address.getPort() != sender.getPort()) return;
    // No notice goes back, as the other side has already ended the connection.
    dropNode(node, false);
}

// The LAN search broadcasts to the configured discovery address, which tests
// point at the loopback network's broadcast address.
bool NetHost::isExpectedServer(const NetAddress& sender) const {
    const uint32_t target = connectTarget.getIP();
    return target == NetAddress::BROADCAST || target == LanDiscoverySettings::address().getIP() ||
           sender.sameEndpoint(connectTarget);
}

// A server takes a refusal only from one of its nodes, a client only from
// the server it is connecting to.
void NetHost::receiveRefuse(Packet* datagram) {
    bool believed = isServer ? findNodeByAddress(datagram->address) != nullptr
                             : isExpectedServer(datagram->address);
    if (!believed) {
        logDropped("serviceInPacketSpecial", datagram, "REFUSE from a stranger");
        return;
    }
    // A server refuses in its own language; a client's reason is only logged.
    UString reason;
    datagram->doUString(reason, MAX_REFUSAL_REASON,
                        isServer ? Packet::PEER_TEXT : Packet::TRANSLATED_TEXT);
    if (datagram->failed()) {
        logDropped("serviceInPacketSpecial", datagram, "malformed REFUSE");
        return;
    }
    onRefused(reason);
}

// The checks run from cheap to costly: a known sender, a full server, then the fields of the
// datagram. A node is created only after all have passed, so a refused peer leaves nothing behind.
void NetHost::receiveConnect(Packet* datagram) {
    const NetAddress sender = datagram->address;
    const bool bLog = mayLogAbout(*datagram);
    if (bLog) {
        consoleLine("serviceInPacketSpecial",
                    formatString("New Connect attempt from %s", sender.toString().c_str()));
    }
    // A repeated CONNECT from a peer that already has a node gets neither a second node nor
    // another ACCEPT.
    if (findNodeByAddress(sender)) {
        if (bLog) {
            consoleLine("serviceInPacketSpecial",
                        formatString("%s already exists", sender.toString().c_str()));
        }
        return;
    }
    if (getNodeCount() >= maxNodes) {
        if (bLog) {
            consoleLine("serviceInPacketSpecial",
                        formatString("Sending FULL to %s", sender.toString().c_str()));
        }
        sendRefuse(sender, text(TEXT_ERRORSERVERISFULL));
        return;
    }
    UString id;
    double peerVersion = 0.0;
    UString name;
    datagram->doUString(id, MAX_APPLICATION_ID);
    datagram->doFloat32(peerVersion);
    datagram->doUString(name, MAX_PLAYER_NAME, Packet::PEER_TEXT);
    // One check after the three reads covers them all, so no field may be used before it.
    if (datagram->failed()) {
        logDropped("serviceInPacketSpecial", datagram, "malformed CONNECT");
        return;
    }
    // The marker may stand anywhere in the id, and the rest of the id is not compared.
    if (id.find("ZRK") == UString::npos) {
        sendRefuse(sender, text(TEXT_ERRORINCOMPATIBLEGAME));
        return;
    }
    // Only an older peer is refused: at local version 2.5 a peer with 2.4 fails, as 2.5 > 2.401,
    // and one with 2.6 passes. The tolerance is needed because 1.3 sent as a 4-byte float comes
    // back slightly below 1.3.
    if (localVersion() > peerVersion + kVersionTolerance) {
        sendRefuse(sender,
                   formatString(text(TEXT_ERRORMINVERSIONCLIENT), GAME_VERSION, peerVersion));
        return;
    }
    if (bLog) consoleLine("serviceInPacketSpecial", "Accepting connection...");
    // The ACCEPT carries the node's UID, so the node has to exist first. onConnect runs last, so
    // that whatever it sends leaves after the ACCEPT.
    Node* node = createNode(datagram, name);
    sendAccept(node);
    if (bLog) consoleLine("serviceInPacketSpecial", "Done.");
    onConnect(node);
}

void NetHost::receiveAccept(Packet* datagram) {
    const NetAddress sender = datagram->address;
    const bool bLog = mayLogAbout(*datagram);
    if (bLog) {
        consoleLine("serviceInPacketSpecial",
                    formatString("Connection acccepted by %s", sender.toString().c_str()));
    }
    // A client that already has its full number of nodes ignores further answers, for example from
    // a second server that heard the same broadcast.
    if (getNodeCount() >= maxNodes) return;
    if (!isExpectedServer(sender)) {
        logDropped("serviceInPacketSpecial", datagram, "ACCEPT from a stranger");
        return;
    }
    if (findNodeByAddress(sender)) {
        if (bLog) {
            logComponent("serviceInPacketSpecial",
                         formatString("%s already exists", sender.toString().c_str()));
        }
        return;
    }
    UString id;
    double peerVersion = 0.0;
    datagram->doUString(id, MAX_APPLICATION_ID);
    datagram->doFloat32(peerVersion);
    uint32_t serverUID = readWord(*datagram);
    uint32_t givenUID = readWord(*datagram);
    if (datagram->failed()) {
        logDropped("serviceInPacketSpecial", datagram, "malformed ACCEPT");
        return;
    }
    if (id.find("ZRK") == UString::npos) {
        sendRefuse(sender, text(TEXT_ERRORINCOMPATIBLEGAME));
        return;
    }
    if (localVersion() > peerVersion + kVersionTolerance) {
        // An older server is reported to the local side through onRefused; no datagram is sent to
        // it.
        onRefused(formatString(text(TEXT_ERRORMINVERSIONSERVER), GAME_VERSION, peerVersion));
        return;
    }
    Node* node = createNode(datagram, "ServerPlayer");
    // Both UIDs have to be in place before onConnect, since a message sent from there starts with
    // hostUID and incoming data is matched by nodeUID.
    node->nodeUID = serverUID;
    hostUID = givenUID;
    onConnect(node);
}

// ---- nodes ---------------------------------------------------------------------

Node* NetHost::createNode(Packet* datagram, const UString& name) {
    flushCommands();
    auto* node = new Node(this);
    nodes.addLast(node);
    node->address = datagram->address;
    const UString base = name.isEmpty() ? UString("Anonymous") : name;
    UString candidate;
    // With "Ann" and "Ann-1" taken, the newcomer becomes "Ann-2". The suffix goes no higher than
    // 15, and that last candidate is kept even if it is taken.
    for (int k = 0; k < kNameVariants; ++k) {
        candidate = k == 0 ? base : base + formatString("-%d", k);
        if (!isNodeNameUsed(candidate)) break;
    }
    node->name = candidate;
    return node;
}

// The order is fixed: the notice needs the node's address, the hook still gets a live node, and
// messages waiting in inQready are released before the node they point to.
void NetHost::dropNode(Node* node, bool bNotify) {
    if (bNotify) sendDisconnect(node);
    onNodeDisconnected(node);
    BasicLink* link = inQready._firstChild;
    while (link) {
        // Read before the release, after which the message's own link must not be used.
        BasicLink* next = link->_next;
        auto* message = static_cast<Packet*>(link);
        if (message->node == node) message->release();
        link = next;
    }
    node->release();
}

// Takes the first node afresh each time instead of walking the list, because the hook run by
// dropNode may remove further nodes.
void NetHost::dropAllNodes() {
    while (nodes._firstChild) dropNode(static_cast<Node*>(nodes._firstChild), true);
}

Node* NetHost::findNode(uint32_t uid) const {
    return findNodeByUID(uid);
}

// Without an address the UID alone decides. With one, only the IP is compared, not the port,
// because serviceInPacketNormal lets a node's port follow its datagrams; receiveDisconnect adds
// the port check for a server.
Node* NetHost::findNodeByUID(uint32_t uid, const NetAddress* address) const {
    for (BasicLink* link = nodes._firstChild; link; link = link->_next) {
        auto* node = static_cast<Node*>(link);
        if (link->isSkipped() || node->nodeUID != uid) continue;
        if (address && node->address.getIP() != address->getIP()) continue;
        return node;
    }
    return nullptr;
}

Node* NetHost::findNodeByAddress(const NetAddress& address) const {
    for (BasicLink* link = nodes._firstChild; link; link = link->_next) {
        auto* node = static_cast<Node*>(link);
        if (!link->isSkipped() && node->address.sameEndpoint(address)) return node;
    }
    return nullptr;
}

bool NetHost::isNodeNameUsed(const UString& name) const {
    for (BasicLink* link = nodes._firstChild; link; link = link->_next) {
        if (!link->isSkipped() && static_cast<Node*>(link)->name == name) return true;
    }
    return false;
}

// ---- data link -----------------------------------------------------------------

int NetHost::fragmentLength(int bytes) {
    return bytes / (bytes / MAX_FRAGMENT_BYTES + 1) + 1;
}

void NetHost::sendPacketToNode(Packet& message, Node* node) {
    const int bytes = message.getLength();
    const int length = fragmentLength(bytes);
    // The test for offset 0 lets an empty message go out as one fragment of length 0.
    for (int offset = 0; offset == 0 || offset < bytes; offset += length) {
        sendFragment(message, node, offset, length);
    }
}

// Fragments are built anew for each node, since UID lookup, sequence number and acknowledgement
// belong to that one link.
void NetHost::broadcastPacket(Packet& message) {
    for (BasicLink* link = nodes._firstChild; link; link = link->_next) {
        if (!link->isSkipped()) sendPacketToNode(message, static_cast<Node*>(link));
    }
}

// Lays out a datagram as hostUID, header, acknowledgement, an optional resend request, then one
// chunk with its length, CRC and bytes. serviceInPacketNormal and receiveEntry read in this same
// order, so both ends have to change together.
void NetHost::sendFragment(Packet& message, Node* node, int offset, int length) {
    const int bytes = message.getLength();
    outPacket.bMoreFragments = true;
    if (offset + length >= bytes) {
        outPacket.bMoreFragments = false;
        length = bytes - offset;
    }
    outPacket.reset();
    writeWord(outPacket, hostUID);
    outPacket.sequence = ++node->sequenceOut;
    outPacket.doHeader();
    uint32_t ack = static_cast<uint32_t>(node->sequenceIn);
    outPacket.doUInt(ack);
    // Only the first fragment asks for a missing datagram, so a long message does not repeat the
    // request in each piece.
    if (offset == 0) {
        int gap = node->getFirstGap();
        if (gap > 0) {
            uint8_t request = 0;
            uint32_t missing = static_cast<uint32_t>(gap);
            outPacket.doBit(request, 0);
            outPacket.doUInt(missing);
        }
    }
    uint8_t chunk = 1;
    uint32_t chunkLength = static_cast<uint32_t>(length);
    outPacket.doBit(chunk, 0);
    outPacket.doUInt(chunkLength);
    writeWord(outPacket, message.crc32(offset, length));
    Packet* datagram = outPacket.concat(message, offset, length);
    // sendRaw stamps the datagram with the time that receiveResendRequest later compares with the
    // ping. The node then keeps the datagram itself, so a resend carries the same sequence and
    // bytes.
    connection->sendRaw(datagram, node->address);
    node->appendUnacked(datagram);
}

void NetHost::serviceInPacketNormal(Packet* datagram, uint32_t uid) {
    Node* node = findNodeByUID(uid, &datagram->address);
    if (!node) return;
    datagram->node = node;
    node->address.setPort(datagram->address.getPort());
    datagram->doHeader();
    if (datagram->failed()) {
        logDropped("serviceInPacketNormal", datagram, "malformed header");
        return;
    }
    // With sequenceIn at 7, a datagram numbered 7 or less is old or a duplicate and is passed over
    // whole, its acknowledgement included, while 9 goes on although 8 is absent.
    if (datagram->sequence <= node->sequenceIn) return;
    if (datagram->sequence - node->sequenceIn > SEQUENCE_WINDOW) {
        logDropped("serviceInPacketNormal", datagram, "sequence out of window");
        return;
    }
    uint32_t ack = 0;
    datagram->doUInt(ack);
    if (datagram->failed()) {
        logDropped("serviceInPacketNormal", datagram, "malformed ack");
        return;
    }
    // processAck takes no argument and works from node->ack, so the field is set first.
    node->ack = static_cast<int>(ack);
    node->processAck();
    while (!datagram->isAtEnd()) {
        // A false result ends the datagram: either the position of the next entry is unknown or
        // the node has been dropped and must not be touched again.
        if (!receiveEntry(datagram, node)) return;
    }
}

bool NetHost::receiveEntry(Packet* datagram, Node* node) {
    uint8_t kind = 0;
    datagram->doBit(kind, 0);
    if (datagram->failed()) {
        logDropped("serviceInPacketNormal", datagram, "malformed entry");
        return false;
    }
    // Kind 0 is a resend request and 1 a chunk, the same bits that sendFragment writes.
    if (kind == 0) {
        receiveResendRequest(datagram, node);
        return !datagram->failed();
    }
    return receiveChunk(datagram, node);
}

void NetHost::receiveResendRequest(Packet* datagram, Node* node) {
    connection->getCurrentStats()->resendRequests += 1;
    uint32_t missing = 0;
    datagram->doUInt(missing);
    if (datagram->failed()) {
        logDropped("serviceInPacketNormal", datagram, "malformed resend request");
        return;
    }
    // Sequence numbers are ints, so a larger value can name no datagram and must not reach the
    // cast.
    if (missing > static_cast<uint32_t>(INT32_MAX)) return;
    Packet* sent = node->findUnacked(static_cast<int>(missing));
    // At a ping of 0.1 a datagram sent at 5.0 is not repeated until after 5.11. sendRaw stamps it
    // anew, so the wait starts over with each resend.
    if (!sent || JexNetwork::now() <= sent->time + kResendPings * node->ping) return;
    connection->sendRaw(sent, node->address);
    connection->getCurrentStats()->resends += 1;
}

// The chunk's CRC and sequence are checked where it lies in the datagram,
// so that a corrupt or duplicate chunk is passed over without a copy. Only one
// chunk per datagram can be new: a second one in the same datagram carries a
// sequence that is already taken.
bool NetHost::receiveChunk(Packet* datagram, Node* node) {
    uint32_t length = 0;
    datagram->doUInt(length);
    uint32_t crc = readWord(*datagram);
    if (datagram->failed()) {
        logDropped("serviceInPacketNormal", datagram, "malformed chunk");
        return false;
    }
    // Compared while still unsigned, before the cast, so a huge length cannot turn negative and
    // slip past the check.
    if (length > static_cast<uint32_t>(datagram->remaining())) {
        logDropped("serviceInPacketNormal", datagram, "chunk longer than the datagram");
        return false;
    }
    const int bytes = static_cast<int>(length);
    if (datagram->crc32(datagram->position(), bytes) != crc) {
        if (mayLogAbout(*datagram)) {
            logComponent(
                "serviceInPacketNormal",
                formatString("WARNING: received corrupt packet contents (from=%s, sequence=%d)",
                             datagram->address.toString().c_str(), datagram->sequence));
        }
        // Stepping over the corrupt bytes puts the read position at the next entry, so the rest of
        // the datagram can still be read.
        datagram->skip(bytes);
        return true;
    }
    node->newIncoming(*datagram, bytes);
    if (node->protocolError) {
        // The reason belongs to the node, so it is logged before dropNode releases the node.
        logDropped("serviceInPacketNormal", datagram, node->protocolError);
        dropNode(node, false);
        return false;
    }
    return true;
}

// Waiting datagrams are read before nodes are judged, so a peer whose data arrived during a long
// pause is not dropped for silence before that data is seen.
void NetHost::service() {
    while (connection->receivePacket(inPacket)) serviceInPacket(&inPacket);
    reportSuppressed(JexNetwork::now());
    processReadyMessages();
    dropSilentNodes();
}

// Each message leaves the queue before it is processed, so that a node
// dropped meanwhile cannot release it under the caller.
void NetHost::processReadyMessages() {
    BasicLink* link = inQready._firstChild;
    while (link) {
        if (link->isSkipped()) {
            link = link->_next;
            continue;
        }
        auto* message = static_cast<Packet*>(link);
        inQready.unlinkChild(message);
        processPacket(*message);
        message->release();
        // Starts from the front again, because processing a message may have added to the queue or
        // released entries from it.
        link = inQready._firstChild;
    }
}

// A node is silent when nothing new came from it for nodeTimeout, and
// deaf when what was sent to it waits that long for an acknowledgement. The
// walk starts again after each drop: the hook that runs on a drop may drop
// other nodes too.
void NetHost::dropSilentNodes() {
    const double now = JexNetwork::now();
    BasicLink* link = nodes._firstChild;
    while (link) {
        auto* node = static_cast<Node*>(link);
        const bool silent = now > node->lastHeard + nodeTimeout;
        const bool deaf = node->ackWait(now) > nodeTimeout;
        if (!link->isSkipped() && (silent || deaf)) {
            // Only a deaf node is logged here; a silent one is dropped without a line, even if it
            // is deaf as well.
            if (!silent && isLogging()) {
                logComponent("dropSilentNodes",
                             formatString("Dropped %s: nothing acknowledged for %.1f s.",
                                          node->address.toString().c_str(), node->ackWait(now)));
            }
            dropNode(node, false);
            link = nodes._firstChild;
        } else {
            link = link->_next;
        }
    }
}
