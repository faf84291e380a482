#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <vector>

#include "ConnectionPace.h"
#include "PaceClock.h"
#include "PlaceShares.h"
#include "RoomPolicy.h"

namespace {

using std::chrono::milliseconds;
using Reason = RoomPolicy::Reason;

uint32_t ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

TEST(PlaceShares, CountsPlacesByAddressAndNetwork) {
    PlaceShares shares;
    for (uint32_t address :
         {ip(10, 0, 0, 1), ip(10, 0, 0, 1), ip(10, 0, 0, 200), ip(10, 0, 1, 1)}) {
        shares.take(address);
    }
    EXPECT_EQ(2u, shares.ofAddress(ip(10, 0, 0, 1)));
    EXPECT_EQ(3u, shares.ofNetwork(ip(10, 0, 0, 77)));
    EXPECT_EQ(1u, shares.ofNetwork(ip(10, 0, 1, 255)));
    shares.release(ip(10, 0, 0, 1));
    shares.release(ip(10, 0, 0, 1));
    shares.release(ip(10, 0, 0, 1));
    EXPECT_EQ(0u, shares.ofAddress(ip(10, 0, 0, 1)));
    EXPECT_EQ(1u, shares.ofNetwork(ip(10, 0, 0, 1)));
    EXPECT_EQ(0u, shares.ofAddress(ip(10, 0, 2, 1)));
}

// Every place held by connections made here, each taken at a time of its
// own and moving its request on as told.
class RoomPolicyTest : public ::testing::Test {
protected:
    // A connection of the address taken at the time, whose body of a 120 KiB
    // upload then brings bytes at once.
    ConnectionPace& hold(uint32_t address, TimePoint taken, uint64_t bytes = 0) {
        _paces.emplace_back(taken);
        ConnectionPace& pace = _paces.back();
        pace.beginBody(taken, 120 << 10);
        pace.moved(size_t(bytes), taken);
        _holders.push_back(RoomPolicy::Holder{address, &pace});
        _shares.take(address);
        return pace;
    }

    // The holders that give way to a newcomer from the address, in order.
    std::vector<size_t> rank(uint32_t newcomer, TimePoint now, Reason reason) {
        std::vector<RoomPolicy::Candidate> candidates;
        _room.candidatesFor(_holders, newcomer, now, candidates);
        std::vector<size_t> order;
        while (!candidates.empty()) {
            const RoomPolicy::Candidate candidate = RoomPolicy::takeFirst(candidates);
            EXPECT_EQ(reason, candidate.reason) << candidate.holder;
            order.push_back(candidate.holder);
        }
        return order;
    }

    TimePoint roomFrom() const { return _room.roomFrom(_holders); }

    PlaceShares _shares;
    RoomPolicy _room{_shares};
    std::deque<ConnectionPace> _paces;
    std::vector<RoomPolicy::Holder> _holders;
};

// Connections behind their pace give way to anyone, even of their own
// address, the one most behind first, and before any that goes by share.
TEST_F(RoomPolicyTest, TheMostBehindGoesFirst) {
    const uint32_t crowd = ip(127, 0, 1, 1);
    hold(crowd, at(0), 4096);          // behind from 4 s
    hold(crowd, at(0), 2048);          // from 2 s
    hold(crowd, at(1000), 60000);      // keeps its pace
    hold(ip(127, 0, 2, 1), at(0), 0);  // from 1 s
    EXPECT_EQ(at(1000), roomFrom());
    EXPECT_EQ((std::vector<size_t>{3, 1}), rank(crowd, at(3000), Reason::BEHIND));
    EXPECT_EQ((std::vector<size_t>{3}), rank(crowd, at(1000), Reason::BEHIND));
    EXPECT_TRUE(rank(crowd, at(999), Reason::BEHIND).empty());
    std::vector<RoomPolicy::Candidate> candidates;
    _room.candidatesFor(_holders, ip(127, 0, 0, 1), at(5000), candidates);
    ASSERT_EQ(4u, candidates.size());
    for (int i = 0; i < 3; ++i) RoomPolicy::takeFirst(candidates);
    EXPECT_EQ(Reason::SHARE, candidates[0].reason) << "the one that keeps its pace";
}

// Between networks, a place goes from the network most over the
// newcomer's, by two places at least, and there from the connection that
// brought the least data for the time it held its place.
TEST_F(RoomPolicyTest, PlacesAreSharedBetweenNetworks) {
    for (int i = 0; i < 4; ++i) hold(ip(10, 0, 1, 1 + i), at(0), 40003 - i);
    for (int i = 0; i < 3; ++i) hold(ip(10, 0, 2, 1), at(0), 40000);
    hold(ip(10, 0, 3, 1), at(0), 40000);
    hold(ip(10, 0, 3, 2), at(0), 100000);
    hold(ip(10, 0, 4, 1), at(0), 8000);
    const TimePoint now = at(4000);
    // Of 10.0.1.0/24's four, the cheapest first; then 10.0.2.0/24's three;
    // then 10.0.3.0/24's two. 10.0.4.0/24 holds one place: never over by two.
    EXPECT_EQ((std::vector<size_t>{3, 2, 1, 0, 4, 5, 6, 7, 8}),
              rank(ip(10, 0, 9, 1), now, Reason::SHARE));
    // A newcomer of a network holding two: only from the one holding four.
    EXPECT_EQ((std::vector<size_t>{3, 2, 1, 0}), rank(ip(10, 0, 3, 3), now, Reason::SHARE));
    // One of the address holding 10.0.2.0/24's three: from nobody, as the
    // shares would cross.
    EXPECT_TRUE(rank(ip(10, 0, 2, 1), now, Reason::SHARE).empty());
}

// Within one network, a place goes from the address most over the
// newcomer's address: a place held alone by its address is never taken.
TEST_F(RoomPolicyTest, PlacesAreSharedBetweenTheAddressesOfANetwork) {
    for (int i = 0; i < 4; ++i) hold(ip(127, 0, 0, 2), at(0), 40000);
    for (int i = 0; i < 2; ++i) hold(ip(127, 0, 0, 3), at(0), 40000);
    hold(ip(127, 0, 0, 1), at(0), 40000);
    const TimePoint now = at(4000);
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3, 4, 5}), rank(ip(127, 0, 0, 9), now, Reason::SHARE));
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3}), rank(ip(127, 0, 0, 1), now, Reason::SHARE));
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3}), rank(ip(127, 0, 0, 3), now, Reason::SHARE));
    EXPECT_TRUE(rank(ip(127, 0, 0, 2), now, Reason::SHARE).empty()) << "its own address";
}

// By share, only a connection taken ROOM_SILENCE ago whose request is
// still read gives way: one just taken had no time to send, and an
// answered one is on its way out.
TEST_F(RoomPolicyTest, OnlyAConnectionPastItsFirstSecondThatIsStillReadGoesByShare) {
    const uint32_t crowd = ip(127, 0, 1, 1);
    ConnectionPace& replying = hold(crowd, at(0), 40000);
    replying.beginReply(at(10));
    replying.moved(ConnectionPace::PROGRESS_BYTES, at(1400));
    hold(crowd, at(0), 40000).beginLinger(at(1400));
    hold(crowd, at(500), 40000);
    hold(crowd, at(600), 40000);
    const uint32_t newcomer = ip(127, 0, 0, 1);
    EXPECT_EQ(at(1500), roomFrom());
    EXPECT_TRUE(rank(newcomer, at(1499), Reason::SHARE).empty());
    EXPECT_EQ((std::vector<size_t>{2}), rank(newcomer, at(1500), Reason::SHARE));
    EXPECT_EQ((std::vector<size_t>{2, 3}), rank(newcomer, at(2000), Reason::SHARE));
}

// The listener is worth waking once some connection may give way to a
// newcomer of a network that holds no place: once one is behind, or once
// one of a network holding two places had its first second.
TEST_F(RoomPolicyTest, RoomComesOnceSomeoneMayGiveWayToAnOutsider) {
    hold(ip(127, 0, 1, 1), at(0), 40960);
    hold(ip(127, 0, 2, 1), at(0), 40960);
    EXPECT_EQ(at(40000), roomFrom()) << "only their pace";
    hold(ip(127, 0, 2, 2), at(300), 40960);
    EXPECT_EQ(at(1000), roomFrom()) << "a network of two";
}

}  // namespace
