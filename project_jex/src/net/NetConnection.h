#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/UString.h"
#include "net/DatagramQueue.h"
#include "net/NetAddress.h"
#include "net/NetStatsBucket.h"

class FontQuad;

// One UDP endpoint of the game protocol: bound to a local address, it sends a
// packet's bytes as one datagram and receives datagrams one at a time. It
// owns a non-blocking socket, or, for 127.0.0.1 while localhost emulation is
// on, exchanges datagrams through the network service's in-process queue.
// Received datagrams pass a loss and latency simulation (off by default) and
// all traffic is counted in one-second statistics buckets.
class NetConnection : public JexBase {
public:
    // The socket's receive buffer size asked from the system.
    static constexpr int receiveBufferSize = 262144;
    // Counted per datagram on top of its bytes, for the IP and UDP headers.
    static constexpr int HEADER_BYTES = 28;

    // Opens the transport; a socket that cannot be set up ends the program.
    explicit NetConnection(NetAddress address);
    ~NetConnection() override;

    // Opens the transport on an address that another program may hold: a
    // bind that fails is logged and gives nullptr, so the caller goes on
    // without it. Other set-up failures end the program as above. Checking
    // the port first would not do, as it can be taken between the check and
    // the bind.
    static NetConnection* bindIfFree(NetAddress address);

    // Stamps the packet with the current time and sends its bytes (the bytes
    // written while it is writing, its size while reading). Failures are
    // logged and counted as sent; nothing is retried.
    void sendRaw(Packet* packet, NetAddress to);
    // Reads the next datagram after the loss and latency simulation into the
    // caller's packet, with its sender's address and arrival time (for a
    // held-back copy, the time it became due); false when none is due. The
    // packet must hold the longest datagram, DEFAULT_CAPACITY bytes.
    bool receivePacket(Packet& datagram);
    // How many datagrams the latency simulation holds back.
    int countHeldBack() const { return _heldBack.count(); }

    // The bucket of the current second; callers add to it and do not keep it.
    NetStatsBucket* getCurrentStats();
    // Draws one counter over the kept seconds in the rectangle, its texts
    // with the font.
    void drawGraph(FontQuad* font, float x1, float y1, float x2, float y2, const UString& label,
                   NetStatsBucket::Counter counter);

    NetAddress address;
    // The kept buckets, oldest first; the last is the current one.
    JexBase statsHistory;
    NetStatsBucket statsTotal{0.0};
    double statsHistoryLength = 10.0;
    bool bEmulated = false;
    double latency = 0.0;
    double jitter = 0.0;
    double lossRate = 0.0;
    int wsaSocket = 0;

private:
    enum class BindFailure { FATAL, LOGGED };

    NetConnection(NetAddress address, BindFailure onBindFailure);
    void openEmulated();
    // A bind failure that is only logged leaves no socket (wsaSocket -1).
    void openSocket(BindFailure onBindFailure);
    // The next arrived datagram into the packet, with its sender's address
    // and arrival time; false when none has arrived.
    bool receiveRaw(Packet& datagram);
    // The datagram's bytes into buffer; their count or -1 when none came.
    int receiveFromSocket(Packet& datagram, uint8_t* buffer, int capacity);
    int receiveEmulated(Packet& datagram, uint8_t* buffer, int capacity);
    bool takeDueHeldBack(Packet& datagram);

    // Copies held back by the latency simulation, each with the time it is
    // due, in arrival order.
    DatagramQueue _heldBack;
};
