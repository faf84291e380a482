#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "AddressShares.h"
#include "ConnectionPace.h"
#include "RoomPolicy.h"
#include "support/PaceClock.h"

namespace {

using std::chrono::milliseconds;
using Reason = RoomPolicy::Reason;

uint32_t ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// Every place held by connections made here, each taken at a time of its
// own and moving its request on as told.
class RoomPolicyTest : public ::testing::Test {
protected:
    // A connection of the address taken at the time, whose body of a 120 KiB
    // upload then brings bytes at once; one to be stored has begun its
    // first part.
    ConnectionPace& hold(uint32_t address, TimePoint taken, uint64_t bytes = 0,
                         bool bToStore = false) {
        _paces.emplace_back(taken);
        ConnectionPace& pace = _paces.back();
        pace.beginBody(taken, 120 << 10, bToStore);
        pace.moved(size_t(bytes), taken);
        if (bytes > 0) pace.partBegun();
        _holders.push_back(RoomPolicy::Holder{address, &pace});
        _places.add(address, RoomPolicy::PLACE);
        return pace;
    }

    // The holders that give way to a newcomer from the address that came at
    // the time given (now by default), in order.
    std::vector<size_t> rank(uint32_t newcomer, TimePoint now, Reason reason,
                             std::optional<TimePoint> came = std::nullopt) {
        std::vector<RoomPolicy::Candidate> candidates;
        _room.giversTo(_holders, newcomer, now, came.value_or(now), candidates);
        std::vector<size_t> order;
        while (!candidates.empty()) {
            const RoomPolicy::Candidate candidate = RoomPolicy::takeFirst(candidates);
            EXPECT_EQ(reason, candidate.reason) << candidate.holder;
            order.push_back(candidate.holder);
        }
        return order;
    }

    TimePoint roomForAnOutsiderFrom(TimePoint now = START) const {
        return _room.roomForAnOutsiderFrom(_holders, now);
    }

    AddressShares _places;
    RoomPolicy _room{_places};
    std::deque<ConnectionPace> _paces;
    std::vector<RoomPolicy::Holder> _holders;
};

// Connections behind their pace give way to anyone, even of their own
// address, the one most behind first, and before any that goes by share.
TEST_F(RoomPolicyTest, TheMostBehindGoesFirst) {
    const uint32_t crowd = ip(127, 0, 1, 1);
    hold(crowd, at(0), 6144);          // behind from 4 s
    hold(crowd, at(0), 2048);          // from 2 s
    hold(crowd, at(1000), 60000);      // keeps its pace
    hold(ip(127, 0, 2, 1), at(0), 0);  // from 1 s
    EXPECT_EQ(at(1000), roomForAnOutsiderFrom());
    EXPECT_EQ((std::vector<size_t>{3, 1}), rank(crowd, at(3000), Reason::BEHIND));
    EXPECT_EQ((std::vector<size_t>{3}), rank(crowd, at(1000), Reason::BEHIND));
    EXPECT_TRUE(rank(crowd, at(999), Reason::BEHIND).empty());
    std::vector<RoomPolicy::Candidate> candidates;
    _room.giversTo(_holders, ip(127, 0, 0, 1), at(5000), at(5000), candidates);
    ASSERT_EQ(4u, candidates.size());
    for (int i = 0; i < 3; ++i) RoomPolicy::takeFirst(candidates);
    EXPECT_EQ(Reason::SHARE, candidates[0].reason) << "the one that keeps its pace";
}

// Between /16 networks first: a place goes from the /16 that holds the
// most, there from its /24 that holds the most, there from its address that
// holds the most, and of those from the connection that brought the least
// data for the time it held its place; never from a group that holds no
// more than the newcomer's would with one place more.
TEST_F(RoomPolicyTest, PlacesAreSharedFromTheTopDown) {
    for (int i = 0; i < 3; ++i) hold(ip(10, 1, 1, 1), at(0), 40003 - i);
    hold(ip(10, 1, 2, 1), at(0), 40000);
    // Three /24s of one /16, a place each: one crowd.
    for (int i = 0; i < 3; ++i) hold(ip(10, 2, 1 + i, 1), at(0), 40006 - i);
    hold(ip(10, 3, 1, 1), at(0), 40000);
    const TimePoint now = at(4000);
    const std::vector<size_t> fromTheTop = {2, 1, 0, 3, 6, 5, 4};
    EXPECT_EQ(fromTheTop, rank(ip(20, 0, 0, 1), now, Reason::SHARE)) << "of a /16 holding none";
    EXPECT_EQ(fromTheTop, rank(ip(10, 3, 1, 2), now, Reason::SHARE)) << "of a /16 holding one";
    // Within its own /16, from the /24 holding three places.
    EXPECT_EQ((std::vector<size_t>{2, 1, 0}), rank(ip(10, 1, 2, 2), now, Reason::SHARE));
    // The crowd's newcomer takes nothing: its /16 holds three, and its
    // /24s one each.
    EXPECT_TRUE(rank(ip(10, 2, 9, 1), now, Reason::SHARE).empty());
    EXPECT_TRUE(rank(ip(10, 1, 1, 1), now, Reason::SHARE).empty()) << "its own address";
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
    EXPECT_EQ(at(1500), roomForAnOutsiderFrom());
    EXPECT_TRUE(rank(newcomer, at(1499), Reason::SHARE).empty());
    EXPECT_EQ((std::vector<size_t>{2}), rank(newcomer, at(1500), Reason::SHARE));
    EXPECT_EQ((std::vector<size_t>{2, 3}), rank(newcomer, at(2000), Reason::SHARE));
}

// The listener is worth waking once some connection may give way to a
// newcomer of a /16 that holds no place: once one is behind, or once one of
// a /16 holding two places had its first second.
TEST_F(RoomPolicyTest, RoomComesOnceSomeoneMayGiveWayToAnOutsider) {
    hold(ip(127, 1, 1, 1), at(0), 40960);
    hold(ip(127, 2, 1, 1), at(0), 40960);
    EXPECT_EQ(at(21000), roomForAnOutsiderFrom()) << "only their pace";
    hold(ip(127, 2, 2, 1), at(300), 40960);
    EXPECT_EQ(at(1000), roomForAnOutsiderFrom()) << "a /16 of two";
}

// Room for one newcomer comes once one of the holders that may give way to
// it had its first second, or once one is behind: a newcomer that finds no
// place yet knows how long it would wait for one.
TEST_F(RoomPolicyTest, RoomForANewcomerComesWithItsFirstGiver) {
    hold(ip(127, 1, 1, 1), at(0), 40960);
    for (int i = 0; i < 3; ++i) hold(ip(127, 2, 1, 1), at(300 + 100 * i), 40960);
    EXPECT_EQ(at(1300), _room.roomForFrom(_holders, ip(127, 3, 0, 1), at(0)))
        << "from the /16 of three";
    EXPECT_EQ(at(1300), _room.roomForFrom(_holders, ip(127, 2, 2, 1), at(0)))
        << "from its /24 of three";
    EXPECT_EQ(at(21000), _room.roomForFrom(_holders, ip(127, 2, 1, 1), at(0))) << "only their pace";
}

// A crowd that holds a place from each of many /24s of one /16 with uploads
// under way, beside a player's four uploads under way from one address of
// another /16: the crowd's newcomers never take the player's places,
// however long they wait and whatever pace the crowd keeps, and the player's
// newcomer takes the crowd's once it has waited its whole wait.
TEST_F(RoomPolicyTest, ACrowdOfOneSixteenNeverTakesFromALighterOne) {
    const uint32_t player = ip(127, 0, 0, 1);
    for (int i = 0; i < 4; ++i) hold(player, at(0), 100 << 10, true);
    for (int i = 0; i < 252; ++i) hold(ip(127, 1, i, 1), at(0), 40000, true);
    const TimePoint now = at(4000);
    const TimePoint waited = now - RoomPolicy::PLACE_WAIT;
    for (const uint32_t newcomer : {ip(127, 1, 252, 1), ip(127, 1, 0, 1), ip(127, 1, 0, 2)}) {
        std::vector<RoomPolicy::Candidate> candidates;
        _room.giversTo(_holders, newcomer, now, waited, candidates);
        for (const RoomPolicy::Candidate& candidate : candidates) {
            EXPECT_LE(4u, candidate.holder) << newcomer;
        }
    }
    EXPECT_TRUE(rank(player, now, Reason::WAITED).empty()) << "just come";
    const std::vector<size_t> order = rank(player, now, Reason::WAITED, waited);
    ASSERT_EQ(252u, order.size());
    EXPECT_EQ(4u, *std::min_element(order.begin(), order.end()));

    // Bodies to be stored none of whose parts began store nothing: they
    // give way even to their own crowd, the player's places never.
    for (int i = 0; i < 252; ++i) {
        ConnectionPace& idle = _paces[4 + size_t(i)];
        idle.beginBody(at(0), 300 << 10, true);
        idle.moved(40000, at(0));
    }
    EXPECT_EQ(252u, rank(ip(127, 1, 252, 1), now, Reason::BEHIND).size());
}

// An upload under way that keeps its pace gives way only to a newcomer that
// has waited its whole wait: bodies that store nothing, of a crowd of many
// /16s, go first once they are behind, though the player's /16 holds the
// most. When they keep their pace too, the newcomer takes, once its wait is
// over, the upload that brought the least for its time of a group that
// holds as many places as its own would: the crowd's, though the player's
// /16 holds more.
TEST_F(RoomPolicyTest, AnUploadUnderWayGivesWayOnlyOnceTheNewcomerWaitedItsWholeWait) {
    for (int i = 0; i < 4; ++i) hold(ip(127, 0, 0, 1), at(0), 100 << 10, true);
    for (int i = 1; i <= 3; ++i) hold(ip(127, i, 0, 1), at(2000), 0, true);
    const uint32_t newcomer = ip(127, 9, 0, 1);
    const TimePoint came = at(2500);
    EXPECT_TRUE(rank(newcomer, at(2500), Reason::WAITED, came).empty());
    EXPECT_EQ(at(3000), _room.roomForFrom(_holders, newcomer, came));
    EXPECT_EQ((std::vector<size_t>{4, 5, 6}), rank(newcomer, at(3000), Reason::BEHIND, came));

    for (int i = 1; i <= 3; ++i) {
        _paces[3 + size_t(i)].moved(40000, at(2000));
        _paces[3 + size_t(i)].partBegun();
    }
    const TimePoint waited = came + RoomPolicy::PLACE_WAIT;
    EXPECT_EQ(waited, _room.roomForFrom(_holders, newcomer, came));
    EXPECT_TRUE(
        rank(newcomer, waited - std::chrono::milliseconds(1), Reason::WAITED, came).empty());
    const std::vector<size_t> order = rank(newcomer, waited, Reason::WAITED, came);
    ASSERT_EQ(7u, order.size());
    EXPECT_EQ(4u, std::min(order[0], std::min(order[1], order[2])));
    EXPECT_EQ(6u, std::max(order[0], std::max(order[1], order[2])));
}

// A connection behind its pace whose client's bytes wait unread is not
// behind now: the server has not caught up with it. A newcomer waits for
// those bytes to be read rather than for the next that falls behind.
TEST_F(RoomPolicyTest, AConnectionWhoseBytesWaitUnreadIsNotBehindNow) {
    const uint32_t crowd = ip(127, 1, 0, 1);
    hold(crowd, at(0), 0);
    hold(crowd, at(0), 60000);
    EXPECT_EQ((std::vector<size_t>{0}), rank(crowd, at(2000), Reason::BEHIND));
    _holders[0].bUnread = true;
    EXPECT_TRUE(rank(crowd, at(2000), Reason::BEHIND).empty());
    EXPECT_EQ(at(1000), _room.roomForFrom(_holders, crowd, at(2000)));
}

}  // namespace
