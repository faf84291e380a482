#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AddressShares.h"

namespace {

uint32_t ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

std::string nameOf(std::optional<uint32_t> address) {
    if (!address) return "none";
    const uint32_t a = *address;
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
           std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
}

// Places held: each address holds count of them.
struct Holding {
    uint32_t address;
    uint64_t count;
};

AddressShares sharesOf(const std::vector<Holding>& holdings) {
    AddressShares shares;
    for (const Holding& h : holdings) shares.add(h.address, h.count);
    return shares;
}

TEST(AddressShares, SumsWhatEachGroupHoldsAndForgetsWhatHoldsNothing) {
    AddressShares shares = sharesOf(
        {{ip(10, 1, 2, 3), 2}, {ip(10, 1, 2, 4), 1}, {ip(10, 1, 9, 9), 4}, {ip(10, 2, 0, 1), 8}});
    EXPECT_EQ(2u, shares.heldBy(ip(10, 1, 2, 3), AddressShares::ADDRESS));
    EXPECT_EQ(3u, shares.heldBy(ip(10, 1, 2, 200), AddressShares::NETWORK24));
    EXPECT_EQ(7u, shares.heldBy(ip(10, 1, 200, 200), AddressShares::NETWORK16));
    shares.remove(ip(10, 1, 9, 9), 4);
    shares.remove(ip(10, 2, 0, 1), 8);
    EXPECT_EQ(0u, shares.heldBy(ip(10, 1, 9, 9), AddressShares::NETWORK24));
    EXPECT_EQ(3u, shares.heldBy(ip(10, 1, 0, 0), AddressShares::NETWORK16));
    EXPECT_EQ(0u, shares.heldBy(ip(10, 2, 0, 1), AddressShares::NETWORK16));
    // A group that came back after holding nothing ranks as new.
    shares.add(ip(10, 2, 0, 1), 1);
    EXPECT_EQ("10.1.2.3", nameOf(shares.giverTo(ip(11, 0, 0, 1), 1)));
}

struct GiverCase {
    const char* name;
    std::vector<Holding> holdings;
    uint32_t newcomer;
    uint64_t wanted;
    const char* giver;
};

// Which address gives way to a newcomer of a full place.
const GiverCase kGiverCases[] = {
    // A crowd of one /24 gives way to a newcomer of any other /16.
    {"aCrowdOfOneNetworkGivesWay",
     {{ip(10, 1, 1, 1), 32}, {ip(10, 1, 1, 2), 33}, {ip(20, 0, 0, 1), 1}},
     ip(30, 0, 0, 1),
     1,
     "10.1.1.2"},
    // From the top: the /16 holding the most, though another /16 has a
    // /24 and an address holding more.
    {"theHeaviestSixteenFirst",
     {{ip(10, 1, 1, 1), 6}, {ip(10, 1, 2, 1), 5}, {ip(10, 1, 3, 1), 4}, {ip(20, 1, 1, 1), 12}},
     ip(30, 0, 0, 1),
     1,
     "10.1.1.1"},
    {"thenItsHeaviestTwentyFour",
     {{ip(10, 1, 1, 1), 3}, {ip(10, 1, 1, 2), 4}, {ip(10, 1, 2, 1), 5}},
     ip(30, 0, 0, 1),
     1,
     "10.1.1.2"},
    // Many /24s of one /16 are one crowd.
    {"manyTwentyFoursOfOneSixteenAreOneCrowd",
     {{ip(10, 1, 1, 1), 1},
      {ip(10, 1, 2, 1), 1},
      {ip(10, 1, 3, 1), 1},
      {ip(10, 1, 4, 1), 2},
      {ip(20, 0, 0, 1), 2}},
     ip(30, 0, 0, 1),
     1,
     "10.1.4.1"},
    // A group one place ahead would only swap places with the newcomer's.
    {"oneAheadIsNoGiver", {{ip(10, 1, 1, 1), 2}, {ip(30, 0, 0, 1), 1}}, ip(30, 0, 0, 2), 1, "none"},
    {"twoAheadGives", {{ip(10, 1, 1, 1), 3}, {ip(30, 0, 0, 1), 1}}, ip(30, 0, 0, 2), 1, "10.1.1.1"},
    // Within the newcomer's own /16, between /24s, then within its /24
    // between addresses.
    {"withinItsOwnSixteen",
     {{ip(10, 1, 1, 1), 8}, {ip(30, 1, 1, 1), 6}, {ip(30, 1, 2, 1), 1}, {ip(40, 0, 0, 1), 8}},
     ip(30, 1, 2, 7),
     1,
     "30.1.1.1"},
    {"withinItsOwnTwentyFour",
     {{ip(30, 1, 1, 1), 6}, {ip(30, 1, 1, 2), 1}, {ip(40, 0, 0, 1), 7}},
     ip(30, 1, 1, 2),
     1,
     "30.1.1.1"},
    // Players behind one address hold what they hold: nobody takes for
    // them from their own address, and a newcomer of the heaviest group is
    // refused.
    {"itsOwnAddressHoldsTheMost",
     {{ip(30, 1, 1, 1), 9}, {ip(40, 0, 0, 1), 2}},
     ip(30, 1, 1, 1),
     1,
     "none"},
    // Its own /16 holds the most, but its /24 holds nothing of it.
    {"itsOwnSixteenHoldsTheMost",
     {{ip(30, 1, 1, 1), 4}, {ip(30, 1, 2, 1), 6}, {ip(40, 0, 0, 1), 9}},
     ip(30, 1, 3, 1),
     1,
     "30.1.2.1"},
    // Bytes: the giver must hold more than the newcomer's group will with
    // what it wants.
    {"bytesWantedCount",
     {{ip(10, 1, 1, 1), 1000}, {ip(30, 0, 0, 1), 100}},
     ip(30, 0, 0, 2),
     900,
     "none"},
    {"bytesFewerWantedGive",
     {{ip(10, 1, 1, 1), 1000}, {ip(30, 0, 0, 1), 100}},
     ip(30, 0, 0, 2),
     899,
     "10.1.1.1"},
    {"nobodyHoldsAnything", {}, ip(30, 0, 0, 1), 1, "none"},
};

class AddressSharesGiverTest : public ::testing::TestWithParam<GiverCase> {};

TEST_P(AddressSharesGiverTest, TheGroupHoldingTheMostGivesWayFromTheTop) {
    const GiverCase& c = GetParam();
    const AddressShares shares = sharesOf(c.holdings);
    EXPECT_EQ(c.giver, nameOf(shares.giverTo(c.newcomer, c.wanted)));
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressSharesGiverTest, ::testing::ValuesIn(kGiverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A resource that may take only some of its holders ranks them: the one it
// takes is of the group that giverTo names when it may take them all.
TEST(AddressShares, TheStandingOfEachHolderAgreesWithTheGiver) {
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        AddressShares shares;
        std::vector<uint32_t> holders;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            // Few /16s, /24s and addresses, so that groups share them.
            const uint32_t address = ip(10 + int(random() % 3), int(random() % 3),
                                        int(random() % 3), 1 + int(random() % 3));
            shares.add(address, 1 + random() % 4);
            holders.push_back(address);
        }
        const uint32_t newcomer =
            ip(10 + int(random() % 4), int(random() % 3), int(random() % 3), 1 + int(random() % 3));
        const uint64_t wanted = 1 + random() % 3;
        std::optional<AddressShares::Standing> best;
        for (uint32_t holder : holders) {
            const auto standing = shares.asGiverTo(holder, newcomer, wanted);
            if (standing && (!best || *standing < *best)) best = standing;
        }
        const std::optional<uint32_t> giver = shares.giverTo(newcomer, wanted);
        ASSERT_EQ(best.has_value(), giver.has_value()) << "round " << round;
        if (!giver) continue;
        const auto ofGiver = shares.asGiverTo(*giver, newcomer, wanted);
        ASSERT_TRUE(ofGiver.has_value()) << "round " << round;
        // Groups that hold as much may give way in either order.
        EXPECT_EQ(best->level, ofGiver->level) << "round " << round;
        EXPECT_EQ(best->held[best->level], ofGiver->held[best->level])
            << "round " << round << ": " << nameOf(giver);
    }
}

TEST(AddressShares, TurnsGoFirstToTheGroupHoldingTheLeast) {
    const AddressShares shares = sharesOf({{ip(10, 1, 1, 1), 2},
                                           {ip(20, 1, 1, 1), 1},
                                           {ip(20, 1, 1, 2), 1},
                                           {ip(20, 1, 2, 1), 1},
                                           {ip(30, 1, 1, 1), 4},
                                           {ip(30, 2, 1, 1), 4}});
    // Another /16 that holds less goes first, though its address holds more.
    EXPECT_TRUE(shares.goesBefore(ip(10, 1, 1, 1), ip(20, 1, 1, 1)));
    EXPECT_FALSE(shares.goesBefore(ip(20, 1, 1, 1), ip(10, 1, 1, 1)));
    // Within one /16, the /24 that holds less.
    EXPECT_TRUE(shares.goesBefore(ip(20, 1, 2, 1), ip(20, 1, 1, 2)));
    // Two /16s holding as much: their /24s and addresses decide.
    EXPECT_FALSE(shares.goesBefore(ip(30, 1, 1, 1), ip(30, 2, 1, 1)));
    EXPECT_TRUE(shares.goesBefore(ip(40, 0, 0, 1), ip(20, 1, 2, 1)));
    // One address has no turn before itself.
    EXPECT_FALSE(shares.goesBefore(ip(20, 1, 1, 1), ip(20, 1, 1, 1)));
}

}  // namespace
