#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/GuardedPeerInt.h"
#include "core/Packet.h"
#include "core/PeerInt.h"
#include "support/EngineScope.h"

namespace {

constexpr int32_t LIMIT = PeerInt::LIMIT;

struct HoldCase {
    const char* name;
    int32_t start;
    std::function<void(PeerInt&)> change;
    int32_t expected;
};

class PeerIntHoldTest : public testing::TestWithParam<HoldCase> {};

// Whatever a peer or the game's own arithmetic puts in, the number stays
// where the difference of two of them still fits an int.
TEST_P(PeerIntHoldTest, StaysWithinItsRange) {
    PeerInt value{GetParam().start};
    GetParam().change(value);
    EXPECT_EQ(GetParam().expected, int32_t(value));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PeerIntHoldTest,
    testing::Values(
        HoldCase{"anIntInRangeStays", 0, [](PeerInt& v) { v = -123456; }, -123456},
        HoldCase{"theHighestIntIsHeld", 0, [](PeerInt& v) { v = INT32_MAX; }, LIMIT},
        HoldCase{"theLowestIntIsHeld", 0, [](PeerInt& v) { v = INT32_MIN; }, -LIMIT},
        HoldCase{"aHitBeyondAnIntStopsAtTheFloor", 100, [](PeerInt& v) { v -= INT32_MAX; }, -LIMIT},
        HoldCase{"twoHitsBeyondAnIntStayAtTheFloor", 100,
                 [](PeerInt& v) {
                     v -= INT32_MAX;
                     v -= INT32_MAX;
                 },
                 -LIMIT},
        HoldCase{"aGainBeyondAnIntStopsAtTheCeiling", LIMIT, [](PeerInt& v) { v += INT32_MAX; },
                 LIMIT},
        HoldCase{"aCounterStopsAtTheCeiling", INT32_MAX, [](PeerInt& v) { ++v; }, LIMIT}),
    [](const testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

// What a packet carries beyond the range is held as it is read, in both
// forms of the number.
TEST(PeerIntTest, AValueReadIsHeld) {
    EngineScope engine;
    // The lowest int does not travel: the lowest a packet holds is -INT32_MAX.
    for (int32_t sent : {-INT32_MAX, -LIMIT - 1, 7, LIMIT + 1, INT32_MAX}) {
        SCOPED_TRACE(sent);
        Packet packet(Packet::NETWORK, 16);
        packet.doInt(sent);
        packet.doInt(sent);
        packet.rewindToRead();
        PeerInt plain;
        GuardedPeerInt guarded;
        plain.serialize(packet);
        guarded.serialize(packet);
        EXPECT_FALSE(packet.failed());
        const int32_t expected = sent < -LIMIT ? -LIMIT : sent > LIMIT ? LIMIT : sent;
        EXPECT_EQ(expected, int32_t(plain));
        EXPECT_EQ(expected, guarded.get());
    }
    GuardedPeerInt set;
    set.set(int64_t(INT32_MIN) - 1);
    EXPECT_EQ(-LIMIT, set.get());
}

}  // namespace
