/*
 * Sends and receives the game's datagrams over a non-blocking UDP socket or, for the loopback
 * address under emulation, through the network service's in-process queue. The constructor picks
 * one of the two, and bEmulated then steers sending, receiving and destruction. An arriving
 * datagram goes through receiveRaw, which stamps and counts it, then through receivePacket, which
 * may lose it or put a copy into _heldBack until takeDueHeldBack finds it due. Both directions
 * count into the bucket that getCurrentStats gives, and drawGraph shows the kept buckets.
 */
#include "net/NetConnection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/Colours.h"
#include "gfx/DrawPrimitives.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/VertexBuffer.h"
#include "net/JexNetwork.h"
#include "net/NetGraph.h"

namespace {

// Without SO_BROADCAST the system refuses a sendto() to a broadcast address.
constexpr int allowBroadcasting = 1;

// Reads errno at the moment of the call, so it has to run before another library call can
// overwrite the value.
UString lastErrorText() {
    return JexNetwork::errorText(errno);
}

// A socket that cannot be set up ends the program, reported with the call
// that failed and the system's error text.
void requireSocketCall(bool succeeded, const char* statement, int line) {
    if (succeeded) return;
    ErrorManager::raiseError("Error: %s\n Statement: %s\n Function: %s()\n File: %s\n Line: %d",
                             lastErrorText().c_str(), statement, "NetConnection", __FILE__, line);
}

}  // namespace

NetConnection::NetConnection(NetAddress address) : NetConnection(address, BindFailure::FATAL) {}

// The network service may be null, and then a loopback address gets a real socket too.
// openEmulated uses the service without a check of its own and relies on this one.
NetConnection::NetConnection(NetAddress address, BindFailure onBindFailure) : address(address) {
    JexNetwork* network = JEX->_network.get();
    if (address.getIP() == NetAddress::LOOPBACK && network && network->bEmulateLocalhost) {
        openEmulated();
    } else {
        openSocket(onBindFailure);
    }
}

NetConnection* NetConnection::bindIfFree(NetAddress address) {
    NetConnection* connection = new NetConnection(address, BindFailure::LOGGED);
    // An emulated connection has no socket, so its wsaSocket says nothing about success; for the
    // other kind, -1 marks the bind that failed.
    if (connection->bEmulated || connection->wsaSocket >= 0) return connection;
    delete connection;
    return nullptr;
}

void NetConnection::openEmulated() {
    bEmulated = true;
    // The port asked for is replaced by one from the network service, so address has to be read
    // afterwards to learn where this end is reached.
    address.setPort(JEX->_network->nextEmulatedPort());
    logComponent("NetConnection", formatString("Creating emulated localhost connection: %s.",
                                               address.toString().c_str()));
    logComponent("NetConnection", "Done.");
}

void NetConnection::openSocket(BindFailure onBindFailure) {
    wsaSocket = socket(AF_INET, SOCK_DGRAM, 0);
    requireSocketCall(wsaSocket >= 0, "SOCKET_ERROR", __LINE__);
    // receivePacket reads until nothing is waiting; on a blocking socket that last read would halt
    // the caller until a datagram came. Flags that cannot be read count as 0.
    int flags = fcntl(wsaSocket, F_GETFL);
    if (flags < 0) flags = 0;
    fcntl(wsaSocket, F_SETFL, flags | O_NONBLOCK);
    int size = receiveBufferSize;
    requireSocketCall(setsockopt(wsaSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof(int)) == 0,
                      "setsockopt(wsaSocket, SOL_SOCKET, SO_RCVBUF, (char*) &receiveBufferSize, "
                      "sizeof(int))",
                      __LINE__);
    int broadcast = allowBroadcasting;
    requireSocketCall(
        setsockopt(wsaSocket, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof(int)) == 0,
        "setsockopt(wsaSocket, SOL_SOCKET, SO_BROADCAST, (char*) &allowBroadcasting, sizeof(int))",
        __LINE__);
    logComponent("NetConnection",
                 formatString("Binding to address: %s.", address.toString().c_str()));
    const bool bBound = bind(wsaSocket, address.getSockAddr(), NetAddress::sizeofSockAddr) == 0;
    // Saved at once, since the calls made for logging may change errno before its text is looked
    // up.
    const int bindError = errno;
    if (!bBound && onBindFailure == BindFailure::LOGGED) {
        logComponent("NetConnection",
                     formatString("Cannot bind to %s: %s.", address.toString().c_str(),
                                  JexNetwork::errorText(bindError).c_str()));
        close(wsaSocket);
        wsaSocket = -1;
        return;
    }
    requireSocketCall(bBound, "bind(wsaSocket,address.getSockAddr(),sizeofSockAddr)", __LINE__);
    // Asks the system for the address really bound: a bind to port 0 is given a free port, and
    // this call puts its number into address.
    socklen_t length = NetAddress::sizeofSockAddr;
    getsockname(wsaSocket, address.getSockAddr(), &length);
    logComponent("NetConnection",
                 formatString("Bound to address: %s.", address.toString().c_str()));
    logComponent("NetConnection", "Done.");
}

// The network service may be gone before its connections, hence the check. After a bind failure
// that was only logged, wsaSocket is -1 and there is nothing to close.
NetConnection::~NetConnection() {
    if (bEmulated) {
        if (JEX->_network) JEX->_network->flushEmulatedPackets(address);
    } else if (wsaSocket >= 0) {
        close(wsaSocket);
    }
}

void NetConnection::sendRaw(Packet* packet, NetAddress to) {
    packet->time = JexNetwork::now();
    int length = packet->getLength();
    if (bEmulated) {
        JEX->_network->queueEmulatedPacket(address, to, packet->data(), length);
    } else if (sendto(wsaSocket, packet->data(), length, 0, to.getSockAddr(),
                      NetAddress::sizeofSockAddr) < 0) {
        logComponent("sendRaw", formatString("WARNING: sendto() failed with error %s.",
                                             lastErrorText().c_str()));
    }
    // Both transports are counted alike: a packet of 100 bytes adds 128 to bytesOut and 100 to
    // payloadOut.
    NetStatsBucket* stats = getCurrentStats();
    stats->packetsOut += 1;
    stats->bytesOut += length + HEADER_BYTES;
    stats->payloadOut += length;
}

int NetConnection::receiveFromSocket(Packet& datagram, uint8_t* buffer, int capacity) {
    socklen_t fromLength = NetAddress::sizeofSockAddr;
    ssize_t received =
        recvfrom(wsaSocket, buffer, capacity, 0, datagram.address.getSockAddr(), &fromLength);
    // An empty datagram gives 0 and counts as received; only a negative result means none.
    // EWOULDBLOCK and EAGAIN are the normal end of a read loop on a non-blocking socket, so they
    // are not worth a warning.
    if (received >= 0) return static_cast<int>(received);
    if (errno != EWOULDBLOCK && errno != EAGAIN && errno != ECONNRESET) {
        logComponent("receiveRaw", formatString("WARNING: recvfrom() failed with error %s.",
                                                lastErrorText().c_str()));
    }
    return -1;
}

int NetConnection::receiveEmulated(Packet& datagram, uint8_t* buffer, int capacity) {
    int32_t length = 0;
    if (!JEX->_network->receiveEmulatedPacket(datagram.address, address, buffer, capacity,
                                              length)) {
        return -1;
    }
    return length;
}

// Counting happens here, ahead of the loss draw in receivePacket, so a datagram lost to the
// simulation adds to packetsIn and bytesIn as well as to packetsLost.
bool NetConnection::receiveRaw(Packet& datagram) {
    const bool received = datagram.receiveInto([&](uint8_t* buffer, int capacity) {
        return bEmulated ? receiveEmulated(datagram, buffer, capacity)
                         : receiveFromSocket(datagram, buffer, capacity);
    });
    if (!received) return false;
    const int length = datagram.getLength();
    datagram.time = JexNetwork::now();
    NetStatsBucket* stats = getCurrentStats();
    stats->packetsIn += 1;
    stats->bytesIn += length + HEADER_BYTES;
    stats->payloadIn += length;
    return true;
}

// A datagram lost to the simulation is counted and the next one read: were
// the call to end there, every loss would also cap how much a host reads per
// tick, and under steady traffic the held-back copies, handed out only once
// nothing more is waiting, would never come out.
bool NetConnection::receivePacket(Packet& datagram) {
    while (receiveRaw(datagram)) {
        const double r = cosmeticRandom();
        if (lossRate > r) {
            getCurrentStats()->packetsLost += 1;
            continue;
        }
        // Copies still held when both delays are set back to 0 are not stranded: they come out
        // below as they fall due.
        if (latency == 0.0 && jitter == 0.0) return true;
        // With latency 0.1 and jitter 0.05, a datagram that arrived at 20.0 and draws 0.4 is due
        // at 20.12.
        const double due = datagram.time + latency + jitter * double(cosmeticRandom());
        _heldBack.push(datagram.address, address, due, datagram.data(), datagram.getLength());
    }
    return takeDueHeldBack(datagram);
}

// Each copy carries its own due time, so with jitter a later datagram can be
// handed out before an earlier one.
bool NetConnection::takeDueHeldBack(Packet& datagram) {
    const double now = JexNetwork::now();
    const int slot = _heldBack.findOldest(
        [now](const DatagramQueue::Datagram& held) { return held.time <= now; });
    if (slot < 0) return false;
    const DatagramQueue::Datagram& held = _heldBack.at(slot);
    datagram.receiveInto([&held](uint8_t* buffer, int capacity) {
        const int length = static_cast<int>(held.bytes.size());
        // An empty container may give a null data pointer, which memcpy must not be passed even
        // for zero bytes.
        if (length > 0) std::memcpy(buffer, held.bytes.data(), length);
        return length;
    });
    datagram.address = held.from;
    datagram.time = held.time;
    // held refers to the queue's own entry, so the entry is removed only after its bytes, sender
    // and time have been copied out.
    _heldBack.remove(slot);
    return true;
}

// Gives the last bucket until its time is up, then adds it to statsTotal and appends a new one.
// The total therefore leaves out the bucket that is still filling.
NetStatsBucket* NetConnection::getCurrentStats() {
    auto* last = static_cast<NetStatsBucket*>(statsHistory._lastChild);
    double start;
    if (last) {
        if (JexNetwork::now() <= last->endTime) return last;
        statsTotal.accumulate(*last);
        // Starting at the last bucket's end rather than at the current time keeps the buckets
        // joined without gaps.
        start = last->endTime;
    } else {
        start = JexNetwork::now();
    }
    auto* bucket = new NetStatsBucket(start);
    statsHistory.addLast(bucket);
    auto* oldest = static_cast<NetStatsBucket*>(statsHistory._firstChild);
    // With one-second buckets and a length of 10, the bucket ending at 11 releases the one that
    // began at 0, which leaves ten.
    if (bucket->endTime - statsHistoryLength > oldest->startTime) oldest->release();
    return bucket;
}

void NetConnection::drawGraph(FontQuad* font, float x1, float y1, float x2, float y2,
                              const UString& label, NetStatsBucket::Counter counter) {
    NetGraph graph(statsHistory, counter, x1, y1, x2, y2, label);
    // With fewer than two buckets nothing is drawn, not even the outline.
    if (graph.points.empty()) return;
    const int n = static_cast<int>(graph.points.size());
    VertexBuffer strip(n);
    JEX->_graphics->loadIdentity();
    DrawPrimitives::drawRectOutline(ViewRect{x1, y1, x2, y2}, NetGraph::LINE_COLOUR);
    for (int i = 0; i < n; ++i) {
        Vertex& v = strip.vertices[i];
        v.u = v.v = 0.0f;
        v.setColour(NetGraph::LINE_COLOUR);
        v.x = graph.points[i].x;
        v.y = graph.points[i].y;
        v.z = 0.0f;
    }
    strip.draw(nullptr, PRIMITIVE_LINE_STRIP);
    for (const NetGraph::Text& text : graph.texts) {
        font->drawTextAt(text.x, text.y, 0.0f, kWhite, text.flags, text.text);
    }
}
