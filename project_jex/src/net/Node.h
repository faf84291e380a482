#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UString.h"
#include "net/NetAddress.h"
#include "net/NetHost.h"

class Packet;

// One remote peer of a host: its UID, address and name, and the state of the
// reliable link towards it. It sorts received chunks by sequence, hands on
// the contiguous ones, joins fragments into whole messages for its host,
// drops what the peer has acknowledged, smooths the round-trip time and
// chooses which missing sequence to ask for next. Sequences count up from 1
// in each direction.
class Node : public JexBase {
public:
    // The longest message the link joins: what one packet can hold. A peer
    // that sends more without ending its message breaks the protocol.
    static constexpr int MAX_MESSAGE_BYTES = 65536;
    // The most bytes of chunks a node holds while they wait for an earlier
    // sequence. An honest peer's chunks are at most a fragment long and lie
    // within the sequence window, so even a whole window of them held stays
    // below this; a peer that goes past it breaks the protocol.
    static constexpr int64_t MAX_OUT_OF_ORDER_BYTES =
        int64_t(NetHost::SEQUENCE_WINDOW) * NetHost::MAX_FRAGMENT_BYTES;
    // The round-trip time assumed until one is measured.
    static constexpr double INITIAL_PING = 0.25;

    // Draws the UID; joined messages go to the host's ready queue.
    explicit Node(NetHost* host);
    ~Node() override;

    // Takes the chunk of `length` bytes at the datagram's cursor, whose CRC
    // matched, as the datagram's sequence, and delivers what has become
    // contiguous. Only a new sequence is copied: the bytes of one already
    // taken are skipped. A chunk that would hold more than
    // MAX_OUT_OF_ORDER_BYTES out of order sets protocolError instead.
    void newIncoming(Packet& datagram, int length);
    // Keeps a sent datagram, stamped with its sending time, until the peer
    // acknowledges it; the node owns it.
    void appendUnacked(Packet* datagram);
    // Deletes the datagrams up to ack and moves ping a tenth of the way to
    // the shortest round trip among them.
    void processAck();
    // How long the oldest unacknowledged datagram has waited for its
    // acknowledgement, from when it was sent (or, had it been resent before
    // it became the oldest, from that resending); 0 while nothing waits.
    double ackWait(double now) const;
    Packet* findUnacked(int sequence) const;
    void moveContiguous();
    void deliverContiguous();
    // Moves every complete message to the host's ready queue.
    void reassemble();
    // The next missing sequence to ask for, cycling over all gaps, or 0.
    int getFirstGap();

    uint32_t nodeUID;
    NetAddress address;
    int ack = 0;
    int sequenceIn = 0;
    double ping = INITIAL_PING;
    double lastHeard;
    UString name;
    JexBase inQarrived;
    JexBase inQcontiguous;
    JexBase outQunacked;
    int sequenceOut = 0;
    int lastGapRequested = 0;
    double ackWaitSince = 0.0;
    NetHost* host;
    // Bytes of the chunks in inQarrived.
    int64_t arrivedBytes = 0;
    // On a server, the bytes that this client's messages made the host's
    // role write into its command packet since that was last sent.
    int32_t commandBytesCaused = 0;
    // Why the peer broke the protocol (a message longer than
    // MAX_MESSAGE_BYTES, too many bytes out of order), once it has; the host
    // then drops the node.
    const char* protocolError = nullptr;

private:
    static uint32_t drawUID();
    // Where a chunk of this sequence goes in inQarrived: after the returned
    // link, or first when null; `held` when the sequence is there already.
    BasicLink* arrivalPlace(int sequence, bool& held) const;
    void placeArrived(Packet* chunk, BasicLink* place);
    void countOutOfOrder();
    // Joins the first `count` packets of inQcontiguous into one message.
    Packet* joinFragments(int count, int bytes);
};
