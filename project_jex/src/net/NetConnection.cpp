#include "net/NetConnection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/DrawPrimitives.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/VertexBuffer.h"
#include "net/JexNetwork.h"
#include "net/NetGraph.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr int allowBroadcasting = 1;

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

NetConnection::NetConnection(NetAddress address) : address(address) {
    JexNetwork* network = JEX->_network;
    if (address.getIP() == kLoopback && network && network->bEmulateLocalhost) {
        openEmulated();
    } else {
        openSocket();
    }
}

void NetConnection::openEmulated() {
    bEmulated = true;
    address.setPort(JEX->_network->nextEmulatedPort());
    logComponent("NetConnection", formatString("Creating emulated localhost connection: %s.",
                                               address.toString().c_str()));
    logComponent("NetConnection", "Done.");
}

void NetConnection::openSocket() {
    wsaSocket = socket(AF_INET, SOCK_DGRAM, 0);
    requireSocketCall(wsaSocket >= 0, "SOCKET_ERROR", __LINE__);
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
    requireSocketCall(bind(wsaSocket, address.getSockAddr(), NetAddress::sizeofSockAddr) == 0,
                      "bind(wsaSocket,address.getSockAddr(),sizeofSockAddr)", __LINE__);
    socklen_t length = NetAddress::sizeofSockAddr;
    getsockname(wsaSocket, address.getSockAddr(), &length);
    logComponent("NetConnection",
                 formatString("Bound to address: %s.", address.toString().c_str()));
    logComponent("NetConnection", "Done.");
}

NetConnection::~NetConnection() {
    if (bEmulated) {
        if (JEX->_network) JEX->_network->flushEmulatedPackets(address);
    } else {
        close(wsaSocket);
    }
}

void NetConnection::sendRaw(Packet* packet, NetAddress to) {
    packet->time = JexNetwork::now();
    int length = packet->getLength();
    if (bEmulated) {
        JEX->_network->queueEmulatedPacket(address, to, packet->buffer, length);
    } else if (sendto(wsaSocket, packet->buffer, length, 0, to.getSockAddr(),
                      NetAddress::sizeofSockAddr) < 0) {
        logComponent("sendRaw", formatString("WARNING: sendto() failed with error %s.",
                                             lastErrorText().c_str()));
    }
    NetStatsBucket* stats = getCurrentStats();
    stats->packetsOut += 1;
    stats->bytesOut += length + HEADER_BYTES;
    stats->payloadOut += length;
}

Packet* NetConnection::receiveRaw() {
    receiveBuffer.reset();
    receiveBuffer.bWriting = false;
    receiveBuffer.node = nullptr;
    int32_t length = 0;
    if (bEmulated) {
        if (!JEX->_network->receiveEmulatedPacket(receiveBuffer.address, address,
                                                  receiveBuffer.buffer, receiveBuffer.capacity,
                                                  length)) {
            return nullptr;
        }
    } else {
        socklen_t fromLength = NetAddress::sizeofSockAddr;
        ssize_t received = recvfrom(wsaSocket, receiveBuffer.buffer, receiveBuffer.capacity, 0,
                                    receiveBuffer.address.getSockAddr(), &fromLength);
        if (received < 0) {
            if (errno != EWOULDBLOCK && errno != EAGAIN && errno != ECONNRESET) {
                logComponent("receiveRaw", formatString("WARNING: recvfrom() failed with error %s.",
                                                        lastErrorText().c_str()));
            }
            return nullptr;
        }
        length = static_cast<int32_t>(received);
    }
    receiveBuffer.size = length;
    receiveBuffer.time = JexNetwork::now();
    NetStatsBucket* stats = getCurrentStats();
    stats->packetsIn += 1;
    stats->bytesIn += length + HEADER_BYTES;
    stats->payloadIn += length;
    return &receiveBuffer;
}

double NetConnection::randomFraction() {
    return (std::rand() % 65536) / 65536.0;
}

// A datagram lost to the simulation is counted and the next one read: were
// the call to end there, every loss would also cap how much a host reads per
// tick, and under steady traffic the held-back copies, handed out only once
// nothing more is waiting, would never come out.
Packet* NetConnection::receivePacket() {
    while (Packet* received = receiveRaw()) {
        double r = randomFraction();
        if (lossRate > r) {
            getCurrentStats()->packetsLost += 1;
            continue;
        }
        if (latency == 0.0 && jitter == 0.0) return received;
        Packet* copy = received->extract(received->size);
        copy->time = received->time + latency + jitter * randomFraction();
        inQsimulated.addLast(copy);
    }
    return takeDueSimulated();
}

// Each copy carries its own due time, so with jitter a later datagram can be
// handed out before an earlier one.
Packet* NetConnection::takeDueSimulated() {
    double now = JexNetwork::now();
    for (BasicLink* link = inQsimulated._firstChild; link; link = link->_next) {
        if (link->bDead || link->bDetached) continue;
        auto* held = static_cast<Packet*>(link);
        if (held->time > now) continue;
        inQsimulated.unlinkChild(held);
        return held;
    }
    return nullptr;
}

void NetConnection::freePacket(Packet* packet) {
    if (packet && packet != &receiveBuffer) delete packet;
}

NetStatsBucket* NetConnection::getCurrentStats() {
    auto* last = static_cast<NetStatsBucket*>(statsHistory._lastChild);
    double start;
    if (last) {
        if (JexNetwork::now() <= last->endTime) return last;
        statsTotal.accumulate(*last);
        start = last->endTime;
    } else {
        start = JexNetwork::now();
    }
    auto* bucket = new NetStatsBucket(start);
    statsHistory.addLast(bucket);
    auto* oldest = static_cast<NetStatsBucket*>(statsHistory._firstChild);
    if (bucket->endTime - statsHistoryLength > oldest->startTime) oldest->release();
    return bucket;
}

void NetConnection::drawGraph(FontQuad* font, float x1, float y1, float x2, float y2,
                              const UString& label, NetStatsBucket::Counter counter) {
    NetGraph graph(statsHistory, counter, x1, y1, x2, y2, label);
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
        font->drawTextAt(text.x, text.y, 0.0f, UColor(NetGraph::TEXT_COLOUR), text.flags,
                         text.text);
    }
}
