/*
 * Checks the path, size and lifetime of single sparks, and the spread and end of whole bursts. A
 * spark is driven directly through tick(), where age times rate gives the fraction f of its life
 * that the expected values are worked out from. A burst creates its sparks as child nodes on
 * construction, so their start and end points can be read before the first tick. Ticking the burst
 * ages the sparks, releases the dead ones and finally ends the burst.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/MathConstants.h"
#include "effects/EffectParticle.h"
#include "effects/ParticleBurst.h"
#include "gfx/Colours.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

constexpr float kFullCircle = kTwoPi;

class ParticleBurstTest : public EffectsTest {
protected:
    // The cast holds only because a burst's children are sparks. The pointers are borrowed and
    // must not be used after the burst has released its sparks.
    static std::vector<EffectParticle*> sparksOf(const ParticleBurst& burst) {
        std::vector<EffectParticle*> sparks;
        for (BasicLink* node = burst._firstChild; node; node = node->_next)
            sparks.push_back(static_cast<EffectParticle*>(node));
        return sparks;
    }

    // Takes the base fixture's textures, which are constructed before this member because a base
    // class always comes first.
    GameEffectResources resources{textures};
};

// One tick to the age: the spark has eased out by 1 − (1 − f)², spirals at
// 20·f around that point and has shrunk from 1.4 towards 0.15.
TEST_F(ParticleBurstTest, SparkEasesOutSpiralsAndShrinksOverItsLife) {
    // The rows set f = rate · age. Rate 2 at age 0.25 gives f = 0.5: travelled 1 − 0.5² = 0.75,
    // spiral 20 · 0.5 = 10, scale 1.4 − 1.25 · 0.75 = 0.4625.
    struct Case {
        double rate, age;
        float travelled, spiral, scale;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.0f, 0.0f, 1.4f},       {1.0, 0.5, 0.75f, 10.0f, 0.4625f},
        {2.0, 0.25, 0.75f, 10.0f, 0.4625f}, {1.0, 1.0, 1.0f, 20.0f, 0.15f},
        {0.5, 1.0, 0.75f, 10.0f, 0.4625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " age " << c.age);
        EffectParticle spark(10, 20, 3, 100, kPi / 2, c.rate, UColor(1, 2, 3, 4));
        EXPECT_TRUE(spark.bSkipVisibility);
        EXPECT_EQ(spark.color.toWord(), UColor(1, 2, 3, 4).toWord());
        EXPECT_EQ(spark.skin, textures.resources.find("particle1:0", true));
        // Each spark has its own starting phase, so the expected angle builds on it: 4 radians
        // over a whole life, which is 2 radians at f = 0.5.
        const float phase = spark._spinPhase + float(c.age * 4 * c.rate);
        spark.tick(0, c.age);
        // The row with f = 1 relies on a spark still being alive at the exact end of its life.
        ASSERT_FALSE(spark.bDead);
        // The direction π/2 sends the flight along y alone, so at f = 0.5 the spiral's centre is
        // (10, 20 + 75).
        EXPECT_NEAR(spark.position.x, 10 + c.spiral * std::cos(phase), 1e-3f);
        EXPECT_NEAR(spark.position.y, 20 + 100 * c.travelled + c.spiral * std::sin(phase), 1e-3f);
        EXPECT_FLOAT_EQ(spark.position.z, 3);
        EXPECT_NEAR(spark.scale.x, c.scale, 1e-5f);
        EXPECT_NEAR(spark.scale.y, c.scale, 1e-5f);
    }
}

TEST_F(ParticleBurstTest, SparkDiesOnceItsLifeIsOver) {
    // Rate 2 makes the life 0.5 s. The first tick reaches its end exactly and leaves the spark
    // alive; any time beyond that kills it.
    EffectParticle spark(0, 0, 0, 50, 0, 2.0, kWhite);
    spark.tick(0, 0.5);
    EXPECT_FALSE(spark.bDead);
    spark.tick(0, 0.001);
    EXPECT_TRUE(spark.bDead);
}

// Below a full circle a spark at place w in the cone (w = 2·(angle −
// direction)/spread) flies cos(w·π/2) of its drawn distance; a full circle
// sends every spark its whole drawn distance.
TEST_F(ParticleBurstTest, ConeSparksFlyShorterTowardsTheRim) {
    struct Case {
        float direction, spread;
    };
    // The last two spreads are a full circle and 7.0, which is more than 2π, so both sides of the
    // "full circle or wider" rule are covered.
    const Case cases[] = {{0.0f, kPi}, {1.0f, kPi / 4}, {2.0f, kFullCircle}, {0.0f, 7.0f}};
    // A fixed seed makes draws from the C library's generator repeat from run to run.
    std::srand(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread);
        ParticleBurst burst(64, 5, 6, 7, 50, 100, c.direction, c.spread, 1.0,
                            UColor(64, 255, 0, 255));
        const std::vector<EffectParticle*> sparks = sparksOf(burst);
        ASSERT_EQ(sparks.size(), 64u);
        bool bShortened = false;
        for (const EffectParticle* p : sparks) {
            EXPECT_FLOAT_EQ(p->_start.x, 5);
            EXPECT_FLOAT_EQ(p->_start.y, 6);
            EXPECT_FLOAT_EQ(p->_end.z, 7);
            EXPECT_EQ(p->color.toWord(), UColor(64, 255, 0, 255).toWord());
            const float dx = p->_end.x - p->_start.x;
            const float dy = p->_end.y - p->_start.y;
            const float distance = std::hypot(dx, dy);
            if (c.spread >= kFullCircle) {
                EXPECT_GE(distance, 50 - 1e-3f);
                EXPECT_LT(distance, 100 + 1e-3f);
                continue;
            }
            // A spark at the very rim barely moves: its direction is not
            // readable back.
            if (distance < 1) {
                bShortened = true;
                continue;
            }
            // atan2 answers within −π to π. The remainder picks the turn nearest to the cone's
            // direction, so the difference can be measured against half the spread.
            const float angle =
                c.direction + std::remainder(std::atan2(dy, dx) - c.direction, 2 * kPi);
            const float w = (angle - c.direction) / (c.spread / 2);
            EXPECT_LE(std::fabs(w), 1.0f + 1e-4f);
            // Undoes the shortening: a spark at w = 0.5 that flew 35.4 was drawn as 35.4 /
            // cos(π/4) = 50.
            const float drawn = distance / std::cos(w * kPi / 2);
            // Close to the rim the cosine nears 0 and dividing by it magnifies rounding errors, so
            // the drawn distance is judged only up to about |w| = 0.97.
            if (std::cos(w * kPi / 2) > 0.05f) {
                EXPECT_GE(drawn, 50 - 0.01f);
                EXPECT_LT(drawn, 100 + 0.01f);
            }
            if (distance < 50) bShortened = true;
        }
        // Sparks near a cone's rim fly shorter than the least distance.
        EXPECT_EQ(bShortened, c.spread < kFullCircle);
    }
}

TEST_F(ParticleBurstTest, BurstDiesInTheFirstTickWithoutSparks) {
    // A negative count must behave like 0 and create no sparks.
    for (int count : {0, -2}) {
        ParticleBurst burst(count, 0, 0, 0, 50, 100, 0, kFullCircle, 1.0, UColor());
        EXPECT_EQ(burst.countChildren(), 0);
        burst.tick(0, 0.01);
        EXPECT_TRUE(burst.bDead);
    }
}

TEST_F(ParticleBurstTest, BurstLivesUntilItsLastSparkIsReleased) {
    // At rate 2 all ten sparks reach the end of their life together at 0.5 s. The next tick must
    // both release them and end the burst, with no extra tick in between.
    ParticleBurst burst(10, 0, 0, 0, 50, 100, 0, kFullCircle, 2.0, UColor(128, 255, 0, 255));
    burst.tick(0, 0.5);
    EXPECT_EQ(burst.countChildren(), 10);
    EXPECT_FALSE(burst.bDead);
    burst.tick(0, 0.01);
    EXPECT_EQ(burst.countChildren(), 0);
    EXPECT_TRUE(burst.bDead);
}

}  // namespace
