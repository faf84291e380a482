/*
 * Checks that NetRandom produces the 32-bit Mersenne Twister sequence, that integer and float
 * draws derive from its outputs in a fixed way, and that drawing is refused outside code running
 * on every peer. Most tests step a second generator alongside the first and compare values or
 * whole state, because peers stay in step only if each call uses the same number of outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "net/NetRandom.h"
#include "net/NetRole.h"
#include "support/FatalReport.h"
#include "support/NetWorld.h"

namespace {

// A current role inside a body that runs on every peer, where drawing is
// allowed.
class NetRandomTest : public testing::Test {
protected:
    NetRandomTest() {
        role.bExecutesOnServer = true;
        role.bExecutesOnClient = true;
    }
    // Runs before role is destroyed, so THEROLE does not outlive what it points to.
    ~NetRandomTest() override { THEROLE = nullptr; }

    NetWorld world;
    NetRole role{false};
};

TEST_F(NetRandomTest, UnseededRunsThePublishedSequenceOfSeed5489) {
    NetRandom unseeded, seeded;
    seeded.seed(5489);
    EXPECT_EQ(3499211612u, unseeded.next());
    EXPECT_EQ(3499211612u, seeded.next());
    // Covers outputs 2 to 9999, so the check below sees the 10000th.
    for (int i = 2; i < 10000; ++i) EXPECT_EQ(seeded.next(), unseeded.next());
    EXPECT_EQ(4123659995u, unseeded.next());
}

TEST_F(NetRandomTest, ZeroRangesDoNotDrawAndOneDraws) {
    NetRandom random, reference;
    EXPECT_EQ(0u, random.getI(0));
    EXPECT_EQ(0.0f, random.getF(0.0f));
    EXPECT_TRUE(random == reference);
    // The result can only be 0, yet an output is used.
    EXPECT_EQ(0u, random.getI(1));
    reference.next();
    EXPECT_TRUE(random == reference);
}

TEST_F(NetRandomTest, DrawsFollowTheOutputsExactly) {
    NetRandom random, reference;
    random.seed(99);
    reference.seed(99);
    EXPECT_EQ(reference.next() % 7u, random.getI(7));
    const uint32_t t = reference.next();
    // The largest output gives 2.5, which fmod turns into 0, so the range itself is not returned.
    EXPECT_EQ(static_cast<float>(std::fmod(2.5 * t / 4294967295.0, 2.5)), random.getF(2.5f));
    for (int i = 0; i < 1000; ++i) {
        const float negative = random.getF(-3.0f);
        EXPECT_LE(negative, 0.0f);
        EXPECT_GT(negative, -3.0f);
    }
}

// Whatever mixture of draws two peers make, each takes one output, so equal
// seeds and equal call sequences stay equal.
TEST_F(NetRandomTest, EqualSeedsAndCallsGiveEqualGenerators) {
    NetRandom a, b;
    a.seed(1234);
    b.seed(1234);
    // 700 draws pass the generator's 624 words of state, so a refill is included.
    for (int i = 0; i < 700; ++i) {
        if (i % 3 == 0) {
            EXPECT_EQ(a.getI(100), b.getI(100));
        } else {
            EXPECT_EQ(a.getF(1.25f), b.getF(1.25f));
        }
    }
    EXPECT_TRUE(a == b);
    a.next();
    EXPECT_TRUE(a != b);
}

TEST_F(NetRandomTest, DrawingOutsideAnEveryPeerBodyIsFatal) {
    role.bExecutesOnClient = false;
    // A range of 0 draws nothing but is still refused, so the role is checked first.
    EXPECT_FATAL(role.netRandom.getI(0), "Assertion failed");
    EXPECT_FATAL(role.netRandom.getF(1.0f), "Assertion failed");
    THEROLE = nullptr;
    EXPECT_FATAL(role.netRandom.getI(5), "Assertion failed");
}

}  // namespace
