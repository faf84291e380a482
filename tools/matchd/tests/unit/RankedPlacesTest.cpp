#include <gtest/gtest.h>

#include <vector>

#include "RankedPlaces.h"

// Who gives way to whom in a full place, by what each holder has shown and
// then by the rule of the address hierarchy.
namespace {

uint32_t placeAt(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

using Places = RankedPlaces<int>;

struct PlaceHolder {
    uint32_t address;
    Shown shown;
};

// Fills a place of the holders' number with them, holder n holding n.
std::vector<RankedSeat> fill(Places& places, const std::vector<PlaceHolder>& holders) {
    std::vector<RankedSeat> seats;
    for (size_t n = 0; n < holders.size(); ++n) {
        seats.push_back(places.take(holders[n].address, holders[n].shown, int(n)).seat);
    }
    return seats;
}

// A registration gives way first, the oldest first, whatever its network;
// a newcomer that was heard takes no registration's place but by the rule.
TEST(RankedPlaces, RegistrationsGiveWayOldestFirst) {
    Places places(3, Places::Goes::NEWEST);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::REGISTERED},
                  {placeAt(20, 1, 1, 1), Shown::HEARD},
                  {placeAt(30, 1, 1, 1), Shown::REGISTERED}});
    Places::Taken taken = places.take(placeAt(30, 1, 1, 2), Shown::REGISTERED, 3);
    ASSERT_FALSE(taken.seat.isNone());
    EXPECT_EQ(0, *taken.gaveWay);
    taken = places.take(placeAt(40, 1, 1, 1), Shown::REGISTERED, 4);
    EXPECT_EQ(2, *taken.gaveWay);
    // Each /16 holds one place: a heard newcomer of a fifth takes none.
    EXPECT_TRUE(places.take(placeAt(50, 1, 1, 1), Shown::HEARD, 5).seat.isNone());
}

TEST(RankedPlaces, AHeardNewcomerTakesAPlaceByTheRuleAmongAllThatDoNotRead) {
    Places places(4, Places::Goes::NEWEST);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::HEARD},
                  {placeAt(10, 1, 1, 1), Shown::REGISTERED},
                  {placeAt(10, 1, 1, 2), Shown::HEARD},
                  {placeAt(20, 1, 1, 1), Shown::READS}});
    // The /16 10 holds three of the places that do not read, its address
    // 10.1.1.1 two: of those, the registration goes first.
    Places::Taken taken = places.take(placeAt(30, 1, 1, 1), Shown::HEARD, 4);
    EXPECT_EQ(1, *taken.gaveWay);
    taken = places.take(placeAt(40, 1, 1, 1), Shown::HEARD, 5);
    ASSERT_TRUE(taken.gaveWay.has_value());
    EXPECT_TRUE(*taken.gaveWay == 0 || *taken.gaveWay == 2)
        << "a reader never gives way to one that does not read";
    // Now every /16 holds one place: nobody gives way to a heard newcomer.
    EXPECT_TRUE(places.take(placeAt(50, 1, 1, 1), Shown::HEARD, 6).seat.isNone());
}

// With no registration left, a registration takes the place of one heard, of
// the network the rule names, or of its own; a reader's never.
TEST(RankedPlaces, ARegistrationTakesAHeardPlaceOfTheNetworkThatHoldsTheMostOrOfItsOwn) {
    Places places(4, Places::Goes::NEWEST);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::HEARD},
                  {placeAt(10, 1, 1, 1), Shown::HEARD},
                  {placeAt(20, 1, 1, 1), Shown::HEARD},
                  {placeAt(30, 1, 1, 1), Shown::READS}});
    EXPECT_EQ(1, *places.take(placeAt(40, 1, 1, 1), Shown::REGISTERED, 4).gaveWay);
    Places::Taken ownNetwork = places.take(placeAt(40, 1, 1, 2), Shown::REGISTERED, 5);
    EXPECT_EQ(4, *ownNetwork.gaveWay) << "the registration of its own /16 is the oldest";
}

// A reader takes what does not read first, and a reader's place only by the
// rule; where every place is a reader's, one that does not read is refused.
TEST(RankedPlaces, ReadersGiveWayOnlyToReadersByTheRule) {
    Places places(3, Places::Goes::NEWEST);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::READS},
                  {placeAt(10, 1, 1, 2), Shown::READS},
                  {placeAt(20, 1, 1, 1), Shown::HEARD}});
    EXPECT_EQ(2, *places.take(placeAt(30, 1, 1, 1), Shown::READS, 3).gaveWay);
    EXPECT_TRUE(places.take(placeAt(40, 1, 1, 1), Shown::REGISTERED, 4).seat.isNone());
    EXPECT_TRUE(places.take(placeAt(40, 1, 1, 1), Shown::HEARD, 4).seat.isNone());
    EXPECT_EQ(1, *places.take(placeAt(40, 1, 1, 1), Shown::READS, 4).gaveWay);
    // The /16 10 holds one reader, 30 and 40 one each: nobody holds more
    // than a reader of 10 would.
    EXPECT_TRUE(places.take(placeAt(10, 1, 1, 3), Shown::READS, 5).seat.isNone());
}

// A holder that shows more keeps its place as it moves to its new kind.
TEST(RankedPlaces, AHolderKeepsItsPlaceAsWhatItShowsChanges) {
    Places places(2, Places::Goes::NEWEST);
    std::vector<RankedSeat> seats = fill(places, {{placeAt(10, 1, 1, 1), Shown::REGISTERED},
                                                  {placeAt(20, 1, 1, 1), Shown::REGISTERED}});
    seats[0] = places.moved(seats[0], placeAt(10, 1, 1, 1), Shown::READS);
    EXPECT_EQ(0, *places.holderOf(seats[0]));
    EXPECT_EQ(2u, places.size());
    EXPECT_EQ(1, *places.take(placeAt(30, 1, 1, 1), Shown::REGISTERED, 2).gaveWay);
    places.release(seats[0]);
    EXPECT_EQ(1u, places.size());
}

}  // namespace
