#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UString.h"
#include "net/NetAddress.h"

class NetHost;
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
    // The round-trip time assumed until one is measured.
    static constexpr double INITIAL_PING = 0.25;

    // Draws the UID; joined messages go to the host's ready queue.
    explicit Node(NetHost* host);
    ~Node() override;

    // Takes one received chunk whose CRC matched and delivers what has become
    // contiguous. Its sequence must be above sequenceIn.
    void newIncoming(Packet* chunk);
    // Inserts by ascending sequence; a packet whose sequence is already
    // queued is deleted as a duplicate.
    void insertArrived(JexBase& queue, Packet* packet);
    // Keeps a sent datagram until the peer acknowledges it; the node owns it.
    void appendUnacked(Packet* datagram);
    // Deletes the datagrams up to ack and moves ping a tenth of the way to
    // the shortest round trip among them.
    void processAck();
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
    NetHost* host;
    // Set when the peer sent a message longer than MAX_MESSAGE_BYTES; the
    // host then drops the node.
    bool bProtocolError = false;

private:
    static uint32_t drawUID();
    void countOutOfOrder();
    // Joins the first `count` packets of inQcontiguous into one message.
    Packet* joinFragments(int count, int bytes);
};
