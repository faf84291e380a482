/*
 * Checks how a node orders what it receives and tracks what it has sent, against a recording host.
 * On the receiving side, arrive() feeds chunks to newIncoming(); those behind a gap wait in
 * inQarrived, and once contiguous with sequenceIn they reach the host's inQready as whole
 * messages. On the sending side, appendUnacked() fills outQunacked, and setting ack before
 * processAck() releases what the peer has confirmed. Time comes from NetWorld, so ages and waits
 * are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/NetWorld.h"

namespace {

class NodeTest : public ::testing::Test {
protected:
    NodeTest() : host(makeHost(false)), node(std::make_unique<Node>(host.get())) {}

    // A received chunk of the given sequence, ready to read.
    static std::unique_ptr<Packet> chunk(int sequence, const std::string& bytes,
                                         bool more = false) {
        // A new packet starts out writing, so doBytes copies the bytes in; the const_cast is
        // needed because the same call fills its argument when reading. Sequence and fragment flag
        // are set as fields and are not part of the content.
        auto packet = std::make_unique<Packet>(Packet::NETWORK, static_cast<int>(bytes.size()));
        packet->doBytes(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        packet->rewindToRead();
        packet->sequence = sequence;
        packet->bMoreFragments = more;
        return packet;
    }

    // The node takes the chunk from a datagram that holds nothing else.
    void arrive(int sequence, const std::string& bytes, bool more = false) {
        auto datagram = chunk(sequence, bytes, more);
        // The chunk has to be consumed in full even when the node drops or refuses it, since
        // duplicates and chunks over the byte bound pass through here too.
        node->newIncoming(*datagram, datagram->remaining());
        EXPECT_TRUE(datagram->isAtEnd());
        EXPECT_FALSE(datagram->failed());
    }

    static std::vector<int> sequences(const JexBase& queue) {
        std::vector<int> result;
        for (BasicLink* link = queue._firstChild; link; link = link->_next) {
            result.push_back(static_cast<Packet*>(link)->sequence);
        }
        return result;
    }

    std::vector<std::string> ready() const {
        std::vector<std::string> result;
        for (BasicLink* link = host->inQready._firstChild; link; link = link->_next) {
            auto* message = static_cast<Packet*>(link);
            result.emplace_back(reinterpret_cast<const char*>(message->data()),
                                message->getLength());
        }
        return result;
    }

    int outOfOrder() { return host->connection->getCurrentStats()->outOfOrder; }

    // Declaration order matters: the node holds a raw pointer to the host, so the host must be
    // built before it and destroyed after it.
    NetWorld world;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<Node> node;
};

TEST_F(NodeTest, StartsAsTheLinkExpects) {
    EXPECT_EQ(node->sequenceIn, 0);
    EXPECT_EQ(node->sequenceOut, 0);
    EXPECT_EQ(node->ping, 0.25);
    EXPECT_EQ(node->lastHeard, NetWorld::now());
    EXPECT_NE(node->nodeUID, NetHost::CONTROL_MAGIC);
}

TEST_F(NodeTest, SortsArrivalsAndDeliversWhatBecomesContiguous) {
    arrive(3, "c");
    EXPECT_EQ(sequences(node->inQarrived), (std::vector<int>{3}));
    EXPECT_EQ(node->sequenceIn, 0);
    arrive(1, "a");
    // The late chunk is the one counted, not the one that left the gap: 1 arrives while 3 is
    // already held. Chunk 2 then counts as well, and releases 3 behind it.
    EXPECT_EQ(outOfOrder(), 1);
    EXPECT_EQ(node->sequenceIn, 1);
    arrive(2, "b");
    EXPECT_EQ(outOfOrder(), 2);
    EXPECT_EQ(node->sequenceIn, 3);
    EXPECT_TRUE(sequences(node->inQarrived).empty());
    EXPECT_EQ(ready(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(NodeTest, DuplicateArrivalIsDeleted) {
    arrive(3, "c");
    arrive(5, "e");
    arrive(3, "again");
    EXPECT_EQ(sequences(node->inQarrived), (std::vector<int>{3, 5}));
    EXPECT_EQ(outOfOrder(), 0);
    EXPECT_TRUE(ready().empty());
}

TEST_F(NodeTest, ContiguousArrivalMovesLastHeard) {
    NetWorld::advance(2.0);
    // Chunk 2 waits for 1, so sequenceIn stays put and lastHeard with it.
    arrive(2, "b");
    EXPECT_LT(node->lastHeard, NetWorld::now());
    arrive(1, "a");
    EXPECT_EQ(node->lastHeard, NetWorld::now());
}

// Every order of arrival of three fragments gives one message, joined in
// sequence order, once the last of them arrives.
TEST_F(NodeTest, JoinsFragmentsWhateverTheirOrder) {
    // next_permutation visits all six orders only from a sorted start. The node is kept between
    // rounds, so base moves on by 3 to continue its sequence.
    std::vector<int> order = {1, 2, 3};
    int base = 0;
    do {
        for (size_t i = 0; i < order.size(); ++i) {
            int s = order[i];
            EXPECT_TRUE(ready().empty() || i == 0);
            // Chunk s holds s copies of its digit, 1, 22 and 333, so a wrong join order would show
            // in the text. The third alone ends the message.
            arrive(base + s, std::string(s, char('0' + s)), s < 3);
        }
        ASSERT_EQ(ready(), (std::vector<std::string>{"122333"}));
        auto* message = static_cast<Packet*>(host->inQready._firstChild);
        EXPECT_EQ(message->sequence, base + 1);
        EXPECT_TRUE(message->isReading());
        EXPECT_EQ(message->position(), 0);
        host->inQready.deleteChildren();
        base += 3;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(NodeTest, MessageBeyondTheCapIsAProtocolError) {
    const std::string piece(20000, 'x');
    // Every piece announces another, so the message grows to 80000 bytes without ending.
    for (int s = 1; s <= 4; ++s) arrive(s, piece, true);
    EXPECT_STREQ(node->protocolError, "message too long");
    EXPECT_TRUE(ready().empty());
}

// A whole sequence window of the longest honest fragments, held while the
// first one is missing, stays within the bound; a byte more is a protocol
// error and is not kept, while a chunk in order is always taken.
TEST_F(NodeTest, BytesHeldOutOfOrderAreBounded) {
    const std::string fragment(NetHost::MAX_FRAGMENT_BYTES, 'f');
    for (int s = 2; s <= NetHost::SEQUENCE_WINDOW; ++s) arrive(s, fragment);
    const int64_t window = int64_t(NetHost::SEQUENCE_WINDOW - 1) * NetHost::MAX_FRAGMENT_BYTES;
    EXPECT_EQ(node->arrivedBytes, window);
    const int last = NetHost::SEQUENCE_WINDOW + 1;
    // Fills the bound to the last byte, which is still accepted: sequences 2 to SEQUENCE_WINDOW
    // hold window bytes, and this chunk brings the rest.
    arrive(last, std::string(Node::MAX_OUT_OF_ORDER_BYTES - window, 'r'));
    EXPECT_EQ(node->protocolError, nullptr);
    arrive(last + 1, "x");
    EXPECT_STREQ(node->protocolError, "too many bytes out of order");
    EXPECT_EQ(node->arrivedBytes, Node::MAX_OUT_OF_ORDER_BYTES);
    EXPECT_EQ(sequences(node->inQarrived).back(), last);

    // Cleared by hand, so that the next check shows chunk 1 raised no error of its own. It closes
    // the gap and empties the full queue, delivering sequences 1 to last as separate messages.
    node->protocolError = nullptr;
    arrive(1, "a");
    EXPECT_EQ(node->protocolError, nullptr);
    EXPECT_EQ(node->sequenceIn, last);
    EXPECT_EQ(node->arrivedBytes, 0);
    EXPECT_EQ(host->inQready.countChildren(), last);
}

TEST_F(NodeTest, AckWaitRunsFromTheOldestUnacknowledgedSending) {
    EXPECT_EQ(node->ackWait(NetWorld::now()), 0.0);
    const double start = NetWorld::now();
    for (int s = 1; s <= 3; ++s) {
        auto datagram = chunk(s, "d");
        datagram->time = start + s;
        node->appendUnacked(datagram.release());
    }
    EXPECT_DOUBLE_EQ(node->ackWait(start + 10.0), 9.0);
    node->ack = 1;
    node->processAck();
    EXPECT_DOUBLE_EQ(node->ackWait(start + 10.0), 8.0);
    node->ack = 3;
    node->processAck();
    EXPECT_EQ(node->ackWait(start + 10.0), 0.0);
}

TEST_F(NodeTest, FirstGapCyclesOverEveryGap) {
    node->sequenceIn = 10;
    EXPECT_EQ(node->getFirstGap(), 0);
    arrive(12, "l");
    arrive(15, "o");
    std::vector<int> asked;
    // With 10 delivered and 12 and 15 held, the gaps are 11, 13 and 14. Each call resumes after
    // the previous answer and wraps to the first.
    for (int i = 0; i < 7; ++i) asked.push_back(node->getFirstGap());
    EXPECT_EQ(asked, (std::vector<int>{11, 13, 14, 11, 13, 14, 11}));
}

// A gap of a billion sequences costs no more than a gap of one.
TEST_F(NodeTest, FirstGapIsComputedNotWalked) {
    arrive(1000000000, "far");
    node->lastGapRequested = 500000000;
    EXPECT_EQ(node->getFirstGap(), 500000001);
    node->lastGapRequested = 999999999;
    EXPECT_EQ(node->getFirstGap(), 1);
}

struct AckCase {
    const char* label;
    int ack;
    double expectedPing;
    std::vector<int> left;
};

TEST_F(NodeTest, AckReleasesDatagramsAndSmoothsPing) {
    // An acknowledgement gives one ping sample, the age of the newest datagram it covers, weighted
    // 0.1 against 0.9 for the old ping. Acknowledging 2 samples 0.20: 0.225 + 0.02 = 0.245. An ack
    // that covers nothing leaves the ping alone.
    const AckCase cases[] = {
        {"covers all three", 3, 0.9 * 0.25 + 0.1 * 0.10, {}},
        {"beyond what was sent", 99, 0.9 * 0.25 + 0.1 * 0.10, {}},
        {"covers two", 2, 0.9 * 0.25 + 0.1 * 0.20, {3}},
        {"below the first", 0, 0.25, {1, 2, 3}},
    };
    for (const AckCase& c : cases) {
        // A fresh node for each case, so the ping starts from 0.25 and the queue is empty.
        Node sender(host.get());
        const double ages[] = {0.30, 0.20, 0.10};
        for (int s = 1; s <= 3; ++s) {
            auto datagram = chunk(s, "d");
            datagram->time = NetWorld::now() - ages[s - 1];
            sender.appendUnacked(datagram.release());
        }
        sender.ack = c.ack;
        sender.processAck();
        EXPECT_NEAR(sender.ping, c.expectedPing, 1e-9) << c.label;
        EXPECT_EQ(sequences(sender.outQunacked), c.left) << c.label;
    }
}

TEST_F(NodeTest, FindsUnackedBySequence) {
    node->appendUnacked(chunk(4, "d").release());
    node->appendUnacked(chunk(5, "e").release());
    ASSERT_NE(node->findUnacked(5), nullptr);
    EXPECT_EQ(node->findUnacked(5)->sequence, 5);
    EXPECT_EQ(node->findUnacked(6), nullptr);
}

}  // namespace
