/*
 * Checks that a datagram queue keeps the order of arrival whatever is removed in between. The
 * fixture looks into the queue through findOldest alone, which offers datagrams oldest first until
 * the predicate accepts one and returns an index that remove and at take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/DatagramQueue.h"
#include "net/NetAddress.h"

namespace {

class DatagramQueueTest : public ::testing::Test {
protected:
    void push(const std::string& bytes, double time = 0.0) {
        // Ports 1 and 2 differ so that a mix-up of sender and receiver would show.
        queue.push(NetAddress(NetAddress::LOOPBACK, 1), NetAddress(NetAddress::LOOPBACK, 2), time,
                   reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<int32_t>(bytes.size()));
    }

    // Everything queued, oldest first.
    std::vector<std::string> contents() const {
        std::vector<std::string> all;
        queue.findOldest([&all](const DatagramQueue::Datagram& datagram) {
            all.emplace_back(datagram.bytes.begin(), datagram.bytes.end());
            // Refusing every datagram keeps the walk going to the newest one.
            return false;
        });
        return all;
    }

    int find(const std::string& bytes) const {
        return queue.findOldest([&bytes](const DatagramQueue::Datagram& datagram) {
            return std::string(datagram.bytes.begin(), datagram.bytes.end()) == bytes;
        });
    }

    DatagramQueue queue;
};

// Slots freed anywhere in the order are taken again by later datagrams,
// which still queue behind every older one.
TEST_F(DatagramQueueTest, OrderSurvivesRemovalsAndSlotReuse) {
    for (const char* bytes : {"a", "bb", "ccc", "dddd"}) push(bytes);
    queue.remove(find("bb"));
    queue.remove(find("a"));
    push("long datagram");
    // A datagram of no bytes is an entry like the others: it is listed, counted and found by its
    // empty content.
    push("");
    EXPECT_EQ(contents(), (std::vector<std::string>{"ccc", "dddd", "long datagram", ""}));
    queue.remove(find("dddd"));
    queue.remove(find(""));
    push("e");
    EXPECT_EQ(contents(), (std::vector<std::string>{"ccc", "long datagram", "e"}));
    EXPECT_EQ(queue.count(), 3);
}

TEST_F(DatagramQueueTest, RemoveIfKeepsTheRestInOrder) {
    // Each datagram's time equals its number, so the predicate removes 0, 2 and 4. The oldest one
    // left with a time of at least 2.0 is then 3.
    for (int i = 0; i < 6; ++i) push(std::to_string(i), i);
    queue.removeIf([](const DatagramQueue::Datagram& datagram) {
        return static_cast<int>(datagram.time) % 2 == 0;
    });
    EXPECT_EQ(contents(), (std::vector<std::string>{"1", "3", "5"}));
    const int due = queue.findOldest(
        [](const DatagramQueue::Datagram& datagram) { return datagram.time >= 2.0; });
    ASSERT_GE(due, 0);
    EXPECT_EQ(queue.at(due).time, 3.0);
    EXPECT_EQ(queue.at(due).from.getPort(), 1);
    EXPECT_EQ(queue.at(due).to.getPort(), 2);
}

}  // namespace
