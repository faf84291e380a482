#include <gtest/gtest.h>

#include <vector>

#include "ReaderPlaces.h"

// Who gives way to whom in a full place: those that showed least first, in
// the order they came; among readers, the group the rule of the address
// hierarchy names, else the one heard from longest ago.
namespace {

uint32_t placeAt(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

using Places = ReaderPlaces<int>;

struct PlaceHolder {
    uint32_t address;
    Shown shown;
};

// Fills a place of the holders' number with them, holder n holding n.
std::vector<ReaderSeat> fill(Places& places, const std::vector<PlaceHolder>& holders) {
    std::vector<ReaderSeat> seats;
    for (size_t n = 0; n < holders.size(); ++n) {
        seats.push_back(places.take(holders[n].address, holders[n].shown, int(n)).seat);
    }
    return seats;
}

// Registrations that have shown nothing since give way first, in the order
// they came, whatever their networks, however a network crowds and whoever
// comes: a forger's second datagram buys it nothing over its first. Those
// whose heartbeats guess go before them.
TEST(ReaderPlaces, RegistrationsGiveWayFirstInTheOrderTheyCame) {
    Places places(4, Places::Goes::NEWEST, true);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::REGISTERED},
                  {placeAt(20, 1, 1, 1), Shown::REGISTERED},
                  {placeAt(20, 1, 1, 2), Shown::REGISTERED},
                  {placeAt(30, 1, 1, 1), Shown::GUESSES}});
    EXPECT_EQ(3, *places.take(placeAt(40, 1, 1, 1), Shown::REGISTERED, 4).gaveWay);
    EXPECT_EQ(0, *places.take(placeAt(20, 1, 1, 3), Shown::REGISTERED, 5).gaveWay);
    EXPECT_EQ(1, *places.take(placeAt(50, 1, 1, 1), Shown::READS, 6).gaveWay);
    EXPECT_EQ(2, *places.take(placeAt(60, 1, 1, 1), Shown::REGISTERED, 7).gaveWay);
}

// A crowd of one network turns over its own places, whoever of another
// comes; where no network holds more than the newcomer's would, the one
// heard from longest ago gives way, whatever its network.
TEST(ReaderPlaces, TheRuleNamesACrowdElseTheOneHeardFromLongestAgoGoes) {
    Places places(4, Places::Goes::NEWEST, true);
    std::vector<ReaderSeat> seats = fill(places, {{placeAt(10, 1, 1, 1), Shown::READS},
                                                  {placeAt(10, 1, 1, 2), Shown::READS},
                                                  {placeAt(10, 1, 1, 3), Shown::READS},
                                                  {placeAt(20, 1, 1, 1), Shown::READS}});
    EXPECT_EQ(2, *places.take(placeAt(30, 1, 1, 1), Shown::READS, 4).gaveWay);
    // The /16s 10, 20, 30 and 40 hold one each, or would: holder 0 was heard
    // from longest ago, then 1, heard from since.
    places.heard(seats[0]);
    EXPECT_EQ(1, *places.take(placeAt(40, 1, 1, 1), Shown::READS, 5).gaveWay);
    EXPECT_EQ(3, *places.take(placeAt(50, 1, 1, 1), Shown::READS, 6).gaveWay);
}

// Without the rule (a memory), the one that came longest ago gives way,
// however its network crowds.
TEST(ReaderPlaces, WithoutTheRuleTheOldestGoes) {
    Places places(3, Places::Goes::OLDEST, false);
    fill(places, {{placeAt(10, 1, 1, 1), Shown::READS},
                  {placeAt(20, 1, 1, 1), Shown::READS},
                  {placeAt(20, 1, 1, 2), Shown::READS}});
    EXPECT_EQ(0, *places.take(placeAt(20, 1, 1, 3), Shown::READS, 3).gaveWay);
    EXPECT_EQ(1, *places.take(placeAt(30, 1, 1, 1), Shown::READS, 4).gaveWay);
}

// A reader takes the place of one that does not read first; where readers
// hold every place, a reader's by the rule, else the one heard from longest
// ago, whoever comes: a forger's lucky guesses keep no newcomer out for
// good. Games that let a guest in give way only to their like, by the rule;
// where it names none, the newcomer is refused.
TEST(ReaderPlaces, ReadersGiveWayOnceNobodyElseIsLeftAndProvenGamesToTheirLike) {
    Places places(3, Places::Goes::NEWEST, true);
    std::vector<ReaderSeat> seats = fill(places, {{placeAt(10, 1, 1, 1), Shown::READS},
                                                  {placeAt(10, 1, 1, 2), Shown::READS},
                                                  {placeAt(20, 1, 1, 1), Shown::REGISTERED}});
    EXPECT_EQ(2, *places.take(placeAt(30, 1, 1, 1), Shown::READS, 3).gaveWay);
    // The /16 10 holds two readers: the rule names it.
    EXPECT_EQ(1, *places.take(placeAt(40, 1, 1, 1), Shown::READS, 4).gaveWay);
    // 10, 30 and 40 hold one each: the reader heard from longest ago goes,
    // to one that registered.
    places.heard(seats[0]);
    EXPECT_EQ(3, *places.take(placeAt(50, 1, 1, 1), Shown::REGISTERED, 5).gaveWay);

    Places games(2, Places::Goes::NEWEST, true);
    fill(games, {{placeAt(10, 1, 1, 1), Shown::PROVEN}, {placeAt(10, 1, 1, 2), Shown::PROVEN}});
    EXPECT_TRUE(games.take(placeAt(20, 1, 1, 1), Shown::READS, 2).seat.isNone());
    EXPECT_EQ(1, *games.take(placeAt(20, 1, 1, 1), Shown::PROVEN, 2).gaveWay);
    EXPECT_TRUE(games.take(placeAt(10, 1, 1, 3), Shown::PROVEN, 3).seat.isNone());
}

// A holder that shows that it reads keeps its place as it moves to readers.
TEST(ReaderPlaces, AHolderKeepsItsPlaceAsWhatItShowsChanges) {
    Places places(2, Places::Goes::NEWEST, true);
    std::vector<ReaderSeat> seats = fill(places, {{placeAt(10, 1, 1, 1), Shown::REGISTERED},
                                                  {placeAt(20, 1, 1, 1), Shown::REGISTERED}});
    seats[0] = places.moved(seats[0], placeAt(10, 1, 1, 1), Shown::READS);
    EXPECT_EQ(0, *places.holderOf(seats[0]));
    EXPECT_EQ(2u, places.size());
    EXPECT_EQ(1, *places.take(placeAt(30, 1, 1, 1), Shown::REGISTERED, 2).gaveWay);
    places.release(seats[0]);
    EXPECT_EQ(1u, places.size());
}

}  // namespace
