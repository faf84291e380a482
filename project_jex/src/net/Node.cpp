/*
 * Turns the numbered chunks of one peer into whole messages and tracks what that peer has yet to
 * acknowledge. newIncoming sorts a chunk into inQarrived, moveContiguous shifts the run that
 * continues sequenceIn to inQcontiguous, and reassemble passes finished messages to the host's
 * inQready. On the sending side, datagrams stay in outQunacked until processAck deletes them.
 * arrivedBytes has to follow every insertion into and removal from inQarrived.
 */
#include "net/Node.h"

#include <algorithm>
#include <cstdlib>

#include "core/ErrorManager.h"
#include "core/Packet.h"
#include "net/JexNetwork.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"

Node::Node(NetHost* host) : nodeUID(drawUID()), lastHeard(JexNetwork::now()), host(host) {}

Node::~Node() = default;

// One bit per draw of the process-wide generator, the first draw the highest
// bit; never the word that marks control datagrams.
uint32_t Node::drawUID() {
    uint32_t uid;
    do {
        uid = 0;
        for (int i = 0; i < 32; ++i) uid = (uid << 1) | static_cast<uint32_t>(std::rand() % 2);
    } while (uid == NetHost::CONTROL_MAGIC);
    return uid;
}

void Node::countOutOfOrder() {
    if (host && host->connection) host->connection->getCurrentStats()->outOfOrder += 1;
}

void Node::newIncoming(Packet& datagram, int length) {
    const int sequence = datagram.sequence;
    bool held = false;
    // Sequences up to sequenceIn have already left inQarrived, so only newer ones are searched
    // for; a null place then means the front of the queue.
    BasicLink* place = sequence > sequenceIn ? arrivalPlace(sequence, held) : nullptr;
    if (sequence <= sequenceIn || held) {
        datagram.skip(length);
        return;
    }
    // The next expected sequence is exempt from the limit, because it leaves inQarrived at once
    // and may release the chunks waiting behind it.
    if (sequence != sequenceIn + 1 && arrivedBytes + length > MAX_OUT_OF_ORDER_BYTES) {
        protocolError = "too many bytes out of order";
        datagram.skip(length);
        return;
    }
    placeArrived(datagram.extract(length), place);
    deliverContiguous();
}

// Walks from the newest end, where arrivals in order land at once.
BasicLink* Node::arrivalPlace(int sequence, bool& held) const {
    held = false;
    for (BasicLink* link = inQarrived._lastChild; link; link = link->_prev) {
        const int queued = static_cast<Packet*>(link)->sequence;
        if (queued == sequence) held = true;
        if (queued <= sequence) return link;
    }
    return nullptr;
}

void Node::placeArrived(Packet* chunk, BasicLink* place) {
    if (place) {
        // Counts only when a later sequence is already waiting: with 5 and 8 held, 6 goes after 5,
        // which is not the last link.
        if (place != inQarrived._lastChild) countOutOfOrder();
        inQarrived.insertAfter(chunk, place);
    } else {
        if (inQarrived._firstChild) countOutOfOrder();
        inQarrived.addFirst(chunk);
    }
    arrivedBytes += chunk->getLength();
}

void Node::appendUnacked(Packet* datagram) {
    if (!outQunacked._firstChild) ackWaitSince = datagram->time;
    outQunacked.addLast(datagram);
}

void Node::processAck() {
    auto* first = static_cast<Packet*>(outQunacked._firstChild);
    if (!first || ack < first->sequence) return;
    const double now = JexNetwork::now();
    // The large start value doubles as the mark for no usable measurement, in which case ping
    // stays as it is.
    double bound = 1000000.0;
    while (first && first->sequence <= ack) {
        bound = std::min(bound, now - first->time);
        delete first;
        // Deleting a packet also unlinks it, so the queue's new head is the next oldest datagram.
        first = static_cast<Packet*>(outQunacked._firstChild);
    }
    if (first) ackWaitSince = first->time;
    // With ping 0.25 and a shortest round trip of 0.15, the result is 0.225 + 0.015 = 0.24.
    if (bound < 1000000.0) ping = 0.9 * ping + 0.1 * bound;
}

double Node::ackWait(double now) const {
    return outQunacked._firstChild ? now - ackWaitSince : 0.0;
}

Packet* Node::findUnacked(int sequence) const {
    for (BasicLink* link = outQunacked._firstChild; link; link = link->_next) {
        if (!link->isSkipped() && static_cast<Packet*>(link)->sequence == sequence) {
            return static_cast<Packet*>(link);
        }
    }
    return nullptr;
}

void Node::moveContiguous() {
    while (auto* first = static_cast<Packet*>(inQarrived._firstChild)) {
        if (first->sequence != sequenceIn + 1) break;
        inQarrived.unlinkChild(first);
        arrivedBytes -= first->getLength();
        inQcontiguous.addLast(first);
        ++sequenceIn;
        // Refreshed only when the sequence advances, not by a duplicate or by a chunk held behind
        // a gap.
        lastHeard = JexNetwork::now();
    }
}

void Node::deliverContiguous() {
    moveContiguous();
    reassemble();
}

void Node::reassemble() {
    while (inQcontiguous._firstChild) {
        int count = 0;
        int bytes = 0;
        Packet* last = nullptr;
        for (BasicLink* link = inQcontiguous._firstChild; link; link = link->_next) {
            auto* fragment = static_cast<Packet*>(link);
            ++count;
            bytes += fragment->getLength();
            // Tested before the end of the message is looked for, so a final fragment that passes
            // the limit is refused too; exactly MAX_MESSAGE_BYTES is accepted.
            if (bytes > MAX_MESSAGE_BYTES) {
                protocolError = "message too long";
                return;
            }
            if (!fragment->bMoreFragments) {
                last = fragment;
                break;
            }
        }
        // The last fragment has not come yet: the others stay queued and are counted afresh at the
        // next delivery.
        if (!last) return;
        Packet* message;
        if (count == 1) {
            message = last;
            inQcontiguous.unlinkChild(message);
        } else {
            message = joinFragments(count, bytes);
        }
        host->inQready.addLast(message);
    }
}

Packet* Node::joinFragments(int count, int bytes) {
    auto* first = static_cast<Packet*>(inQcontiguous._firstChild);
    auto* message = new Packet(first->flags, bytes);
    BasicLink* link = first;
    for (int i = 0; i < count; ++i, link = link->_next) {
        static_cast<Packet*>(link)->appendTo(*message);
    }
    message->rewindToRead();
    // The message reads with the header of its first fragment.
    first->copyHeader(*message);
    // The header must be copied before this, since the first fragment is deleted here as well.
    for (int i = 0; i < count; ++i) delete static_cast<Packet*>(inQcontiguous._firstChild);
    return message;
}

// Each gap is a range between two arrived packets, taken whole: the first
// missing sequence above the last one asked for, else the first of all.
int Node::getFirstGap() {
    if (!inQarrived._firstChild) return 0;
    // 64 bits keep the additions from overflowing when a sequence is near the int limit.
    int64_t expected = int64_t(sequenceIn) + 1;
    int64_t firstMissing = 0;
    for (BasicLink* link = inQarrived._firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        const int64_t sequence = static_cast<Packet*>(link)->sequence;
        if (sequence > expected) {
            if (firstMissing == 0) firstMissing = expected;
            // With sequenceIn 4 and 7 and 10 arrived, successive calls return 5, 6, 8, 9 and then
            // 5 again.
            const int64_t candidate = std::max(expected, int64_t(lastGapRequested) + 1);
            if (candidate < sequence) {
                lastGapRequested = static_cast<int>(candidate);
                return lastGapRequested;
            }
        }
        expected = sequence + 1;
    }
    // Past the last gap the cycle restarts at the first; without any gap this stores and returns
    // 0.
    lastGapRequested = static_cast<int>(firstMissing);
    return lastGapRequested;
}
