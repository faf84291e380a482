#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SharedPlaces.h"
#include "TurnOrder.h"

namespace {

uint32_t at(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// A full place: a newcomer of another network takes the newest (or the
// oldest) holder's place of the network holding the most; a newcomer of
// that network is refused; a holder that leaves makes room for anyone.
TEST(SharedPlaces, AFullPlaceIsTakenFromTheNetworkHoldingTheMost) {
    for (const auto goes : {SharedPlaces<int>::Goes::NEWEST, SharedPlaces<int>::Goes::OLDEST}) {
        SharedPlaces<int> places(4, goes);
        std::vector<SharedPlaces<int>::Handle> crowd;
        for (int n = 0; n < 3; ++n) crowd.push_back(places.take(at(10, 1, 1, 1), n).handle);
        places.take(at(20, 1, 1, 1), 100);
        EXPECT_FALSE(places.hasRoomFor(at(10, 1, 1, 1)));
        EXPECT_TRUE(places.hasRoomFor(at(10, 1, 1, 2)));
        EXPECT_TRUE(places.hasRoomFor(at(30, 1, 1, 1)));

        const SharedPlaces<int>::Taken taken = places.take(at(30, 1, 1, 1), 200);
        ASSERT_NE(SharedPlaces<int>::NONE, taken.handle);
        ASSERT_TRUE(taken.gaveWay.has_value());
        EXPECT_EQ(goes == SharedPlaces<int>::Goes::NEWEST ? 2 : 0, *taken.gaveWay);
        EXPECT_EQ(4u, places.size());
        EXPECT_EQ(200, *places.holderOf(taken.handle));

        const SharedPlaces<int>::Taken refused = places.take(at(10, 1, 1, 1), 3);
        EXPECT_EQ(SharedPlaces<int>::NONE, refused.handle);
        EXPECT_FALSE(refused.gaveWay.has_value());

        places.release(crowd[1]);
        EXPECT_EQ(nullptr, places.holderOf(crowd[1]));
        const SharedPlaces<int>::Taken free = places.take(at(10, 1, 1, 1), 4);
        EXPECT_NE(SharedPlaces<int>::NONE, free.handle);
        EXPECT_FALSE(free.gaveWay.has_value());
        EXPECT_EQ(2u, places.shares().heldBy(at(10, 1, 1, 1), AddressShares::ADDRESS));
    }
}

// The holders of one address go in the order they came, however the others
// come and go around them.
TEST(SharedPlaces, TheHoldersOfOneAddressGoInTheOrderTheyCame) {
    SharedPlaces<int> places(5, SharedPlaces<int>::Goes::OLDEST);
    std::vector<SharedPlaces<int>::Handle> handles;
    for (int n = 0; n < 5; ++n) handles.push_back(places.take(at(10, 1, 1, 1), n).handle);
    places.release(handles[0]);
    places.release(handles[2]);
    places.take(at(10, 1, 1, 1), 5);
    places.take(at(10, 1, 1, 1), 6);
    std::vector<int> gone;
    for (int n = 0; n < 4; ++n) gone.push_back(*places.take(at(40 + n, 1, 1, 1), 9).gaveWay);
    EXPECT_EQ(std::vector<int>({1, 3, 4, 5}), gone);
    // Each /16 holds one: nobody gives way to a fifth.
    EXPECT_EQ(SharedPlaces<int>::NONE, places.take(at(44, 1, 1, 1), 9).handle);
}

// Turns go to the /16 holding the least first, then its /24 holding the
// least, then its address, and the waiting ones of one address by their
// keys; what a group holds is read again when it is ranked again.
TEST(TurnOrder, TheGroupHoldingTheLeastGoesFirst) {
    AddressShares held;
    held.add(at(10, 1, 1, 1), 3);
    held.add(at(20, 1, 1, 1), 1);
    held.add(at(20, 1, 2, 1), 1);
    TurnOrder<int> turns;
    const std::vector<std::pair<uint32_t, int>> waiting = {
        {at(10, 1, 1, 1), 1}, {at(20, 1, 1, 1), 2}, {at(20, 1, 1, 1), 3},
        {at(20, 1, 2, 1), 4}, {at(20, 1, 2, 2), 5}, {at(30, 1, 1, 1), 6}};
    for (const auto& [address, key] : waiting) turns.insert(address, key, held);
    const auto order = [&]() {
        std::vector<int> keys;
        TurnOrder<int> copy = turns;
        for (auto first = copy.first([](uint32_t, int) { return true; }); first;
             first = copy.first([](uint32_t, int) { return true; })) {
            keys.push_back(first->second);
            copy.erase(first->first, first->second);
        }
        return keys;
    };
    EXPECT_EQ(std::vector<int>({6, 2, 3, 5, 4, 1}), order());
    // The fit passes over those it does not accept, as many as it may try.
    const auto ofTwenty = [](uint32_t address, int) { return address == at(20, 1, 1, 1); };
    EXPECT_EQ(2, turns.first(ofTwenty)->second);
    EXPECT_EQ(2, turns.first(ofTwenty, 2)->second);
    EXPECT_FALSE(turns.first(ofTwenty, 1));
    // 30.1 comes to hold the most.
    held.add(at(30, 1, 1, 1), 5);
    turns.rerank(at(30, 1, 1, 1), held);
    EXPECT_EQ(std::vector<int>({2, 3, 5, 4, 1, 6}), order());
    turns.erase(at(20, 1, 2, 2), 5);
    turns.erase(at(20, 1, 1, 1), 2);
    turns.erase(at(20, 1, 1, 1), 3);
    EXPECT_EQ(std::vector<int>({4, 1, 6}), order());
}

}  // namespace
