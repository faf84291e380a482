#include <cmath>

#include "core/MathConstants.h"
#include "effects/EffectEnergyPull.h"
#include "effects/EffectFlareBig.h"
#include "effects/EffectFlareSmall.h"
#include "effects/EffectRing.h"
#include "gfx/Colours.h"
#include "shapes/RingQuad.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

// The made streak skin is 64 units wide.
constexpr float kStreakWidth = 64.0f;

class FlaresAndRingsTest : public EffectsTest {
protected:
    // The radii of a ring's two circles, read from its first pair.
    static float firstRadius(const EffectRing& ring) {
        return ring.skin->vertexBuffer.vertices[0].x;
    }
    static float secondRadius(const EffectRing& ring) {
        return ring.skin->vertexBuffer.vertices[1].x;
    }

    GameEffectResources resources{textures};
};

// One tick to the age: the rim grows over the life, the hole opens from the
// inner start on, and the ring fades by 1 − p².
TEST_F(FlaresAndRingsTest, RingGrowsOpensAndFadesOverItsLife) {
    struct Case {
        double innerStart, rate, age;
        float outer, inner;
        int alpha;
        bool bDead;
    };
    const Case cases[] = {
        {0.75, 0.5, 0.0, 0, 0, 255, false},
        {0.75, 0.5, 1.0, 400, 0, 191, false},
        {0.75, 0.5, 1.75, 700, 400, 59, false},
        {0.75, 0.5, 2.0, 800, 800, 0, true},
        {0.25, 1.25, 0.4, 400, 800.0f / 3, 191, false},
        {0.25, 1.25, 0.8, 800, 800, 0, true},
        {0.25, 1.25, 0.9, 800, 800, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.innerStart << " rate " << c.rate << " age " << c.age);
        EffectRing ring(1, 2, 3, UColor(0, 192, 255, 255), 800, c.innerStart, c.rate);
        ring.tick(0, c.age);
        EXPECT_NEAR(firstRadius(ring), c.outer, 1e-2f);
        EXPECT_NEAR(secondRadius(ring), c.inner, 1e-2f);
        EXPECT_EQ(ring.color.a, c.alpha);
        EXPECT_EQ(ring.bDead, c.bDead);
        EXPECT_EQ(ring.color.b, 255);
    }
}

// The band's texture goes six times around; the rim carries its top row.
TEST_F(FlaresAndRingsTest, RingWrapsItsBandSixTimesWithTheTopRowOutside) {
    EffectRing ring(0, 0, 0, kWhite, 800, 0.75, 0.5);
    EXPECT_TRUE(ring.bOwnsSkin);
    auto* quad = static_cast<RingQuad*>(ring.skin);
    EXPECT_EQ(quad->_segments, 64);
    const Quad* band = static_cast<Quad*>(textures.resources.find("ring2:0", true));
    const Vertex* v = quad->vertexBuffer.vertices.get();
    EXPECT_EQ(v[0].v, band->uvRect.vTop);
    EXPECT_EQ(v[1].v, band->uvRect.vBottom);
    EXPECT_FLOAT_EQ(v[2 * 64].u, 6.0f);
    ring.tick(0, 1.75);
    EXPECT_GT(v[0].x, v[1].x);
    // The bounding circle follows the rim.
    EXPECT_NEAR(ring.boundsRadius, 700 * std::sqrt(2.0f), 1.0f);
}

// A streak of radius 50: its head falls in within a quarter second, its
// tail in the next; the sprite spans the gap between them.
TEST_F(FlaresAndRingsTest, StreakFallsHeadFirstIntoTheCentre) {
    struct Case {
        double age;
        float head, tail;
        bool bDead;
    };
    const Case cases[] = {
        {0.0, 50, 50, false},     {0.125, 37.5f, 50, false}, {0.25, 0, 50, false},
        {0.375, 0, 37.5f, false}, {0.5, 0, 0, true},
    };
    const float angle = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EffectEnergyPull streak(10, 20, 5, 50, angle);
        EXPECT_TRUE(streak.bSkipVisibility);
        EXPECT_NEAR(streak.rotation.z, angle + kPi, 1e-6f);
        streak.tick(0, c.age);
        EXPECT_NEAR(streak.position.x, 10 + c.head * std::cos(angle), 1e-3f);
        EXPECT_NEAR(streak.position.y, 20 + c.head * std::sin(angle), 1e-3f);
        EXPECT_FLOAT_EQ(streak.position.z, 5);
        EXPECT_NEAR(streak.scale.x, (c.tail - c.head) / kStreakWidth, 1e-5f);
        EXPECT_NEAR(streak.scale.y, 0.5f * (c.tail - c.head) / kStreakWidth, 1e-5f);
        EXPECT_EQ(streak.bDead, c.bDead);
    }
}

// With rate 6 the flare wants (6·age + 1)² streaks, at most 50, and adds at
// most one per tick; it grows from nothing to 2 in two seconds while it and
// its glow turn opposite ways with the clock.
TEST_F(FlaresAndRingsTest, BigFlareGrowsAndPullsInStreaks) {
    EffectFlareBig flare(30, 40, 0, 6.0);
    EXPECT_EQ(flare.scale.x, 0.0f);
    EXPECT_EQ(flare._glow.scale.x, 0.0f);
    EXPECT_EQ(flare.color.toWord(), UColor(0, 192, 255, 255).toWord());
    EXPECT_EQ(flare._glow.color.toWord(), UColor(0, 128, 255, 255).toWord());
    flare.tick(0.5, 0.01);
    EXPECT_EQ(flare.countChildren(), 1);
    flare.tick(0.6, 0.16);
    EXPECT_EQ(flare.countChildren(), 1);
    // Past 1/6 s it wants 4: one more per tick.
    double t = 0.6;
    for (int expected : {2, 3, 4, 4}) {
        t += 0.001;
        flare.tick(t, 0.001);
        EXPECT_EQ(flare.countChildren(), expected);
    }
    int most = 0;
    // Streaks live half a second: ticks of 5 ms would keep 100 of them.
    for (int i = 0; i < 600; ++i) {
        t += 0.005;
        flare.tick(t, 0.005);
        most = std::max(most, flare.countChildren());
    }
    EXPECT_EQ(most, EffectFlareBig::kMostStreaks);
    EXPECT_FLOAT_EQ(flare.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(flare._glow.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(flare.rotation.z, float(t));
    EXPECT_FLOAT_EQ(flare._glow.rotation.z, float(-t));
    // Every streak falls into the flare's centre.
    auto* streak = static_cast<EffectEnergyPull*>(flare._firstChild);
    EXPECT_FLOAT_EQ(streak->_centre.x, 30);
    EXPECT_FLOAT_EQ(streak->_centre.y, 40);
    EXPECT_GE(streak->_radius, 50);
    EXPECT_LT(streak->_radius, 300);
}

TEST_F(FlaresAndRingsTest, SmallFlareSwellsToFullSizeAtHalfASecondAndIsGoneAtOne) {
    EffectFlareSmall flare(-100, 100, 0);
    EXPECT_EQ(flare.scale.x, 0.0f);
    EXPECT_EQ(flare.skin, textures.resources.find("flareSmall:2", true));
    flare.tick(0, 0.5);
    EXPECT_FLOAT_EQ(flare.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(flare.rotation.z, 2.5f);
    EXPECT_FALSE(flare.bDead);
    flare.tick(0, 0.499);
    EXPECT_FALSE(flare.bDead);
    flare.tick(0, 0.002);
    EXPECT_TRUE(flare.bDead);
    EXPECT_NEAR(flare.scale.x, 0.0f, 0.01f);
}

}  // namespace
