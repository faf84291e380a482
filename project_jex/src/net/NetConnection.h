#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/UString.h"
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

    // Stamps the packet with the current time and sends its bytes (the bytes
    // written while it is writing, its size while reading). Failures are
    // logged and counted as sent; nothing is retried.
    void sendRaw(Packet* packet, NetAddress to);
    // The next arrived datagram in the receive buffer, with its sender's
    // address and arrival time, or null.
    Packet* receiveRaw();
    // The next datagram after the loss and latency simulation, or null. The
    // result is the receive buffer or a held-back copy; either way the caller
    // handles it completely and hands it to freePacket before the next call.
    Packet* receivePacket();
    void freePacket(Packet* packet);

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
    Packet receiveBuffer{Packet::NETWORK, Packet::DEFAULT_CAPACITY};
    // Copies held back by the latency simulation, each stamped with the time
    // it is due, in arrival order.
    JexBase inQsimulated;
    double latency = 0.0;
    double jitter = 0.0;
    double lossRate = 0.0;
    int wsaSocket = 0;

private:
    void openEmulated();
    void openSocket();
    // A draw in [0, 1) from the process-wide generator.
    static double randomFraction();
    Packet* takeDueSimulated();
};
