/*
 * Checks sparks, glints and flares, alone and in the bursts that own them, by ticking them to
 * chosen ages and comparing position, scale and life with worked values. An effect's age times its
 * rate is its progress, which drives both movement and shrinking. Bursts create their children on
 * construction and last until the final child has died; a spark burst also waits for its own
 * flash. Where a layer owns a burst, its child count shows when the burst was released.
 */
#include <cmath>
#include <cstdlib>

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "particles/Flare.h"
#include "particles/Glint.h"
#include "particles/GlintBurst.h"
#include "particles/Spark.h"
#include "particles/SparkBurst.h"
#include "support/EffectsTest.h"

namespace {

const UColor kBlue(0, 0, 255, 255);

class SparkTest : public EffectsTest {
protected:
    void SetUp() override { textures.addEffectTextures(); }

    // A name with an index, such as "spark:0", finds a single skin, while a bare name finds the
    // whole texture. The cast is unchecked, so the index has to be part of the name.
    Skin* skin(const char* name) { return static_cast<Skin*>(textures.resources.find(name, true)); }
    Quad* sparkSkin() { return static_cast<Quad*>(skin("spark:0")); }
};

// A spark of travel 100 and rate 0.4 along +y on a 40-unit skin: the head
// eases out, the tail follows a quarter of the life later and catches it at
// progress 0.75 (age 1.875 s).
TEST_F(SparkTest, SparkStreakGrowsShrinksAndEndsWhenTheTailCatchesTheHead) {
    Spark spark(sparkSkin(), 10, 20, 0, 100, kTwoPi / 4, kBlue, 0.4);
    EXPECT_TRUE(spark.bSkipVisibility);
    EXPECT_FLOAT_EQ(spark.rotation.z, kTwoPi / 4);
    struct Tick {
        double dt;
        float head, length;
        bool bDead;
    };
    // Head = 100·ease(p), tail = 125·ease(p - 0.25), with ease(e) = 1 - (1 - e)².
    const Tick ticks[] = {
        {0.625, 43.75f, 43.75f, false},           // p = 0.25: longest streak, 0.4375 of the travel
        {0.625, 75.0f, 75.0f - 54.6875f, false},  // p = 0.5
        {0.5, 91.0f, 91.0f - 87.1875f, false},    // p = 0.7
        {0.125, 93.75f, 0.0f, true},              // p = 0.75
    };
    for (const Tick& t : ticks) {
        spark.tick(0, t.dt);
        SCOPED_TRACE(spark.timeInState);
        EXPECT_EQ(spark.bDead, t.bDead);
        EXPECT_NEAR(spark.position.x, 10.0f, 1e-3f);
        EXPECT_NEAR(spark.position.y, 20.0f + t.head, 1e-3f);
        EXPECT_NEAR(spark.scale.x, t.length / 40.0f, 1e-4f);
        // The thickness is half the length scale but never below 0.25: a streak of 43.75 gives
        // 0.547, while the 3.8125 left at p = 0.7 would give 0.048 and is held at 0.25.
        EXPECT_NEAR(spark.scale.y, std::max(t.length / 80.0f, 0.25f), 1e-4f);
        EXPECT_EQ(spark.scale.z, 1.0f);
    }
}

TEST_F(SparkTest, SparkWithoutTravelDiesInItsFirstTick) {
    Spark spark(sparkSkin(), 0, 0, 0, 0, 1.0f, kBlue, 3.0);
    spark.tick(0, 0.01);
    // At 0.01 s the progress is only 0.03, far from 0.75, but with no travel the streak never has
    // a length and ends at once.
    EXPECT_TRUE(spark.bDead);
}

TEST_F(SparkTest, BurstColourTintsFlashAndStreaksOrFallsBackToOrangeAndWhite) {
    struct Case {
        UColor colour;
        const char* sparkSkin;
        uint32_t flash, streak;
    };
    // A colour of all zeros selects the fallback, with an orange flash and white streaks on
    // another skin. With blue, flash and streaks both take the given colour.
    const Case cases[] = {
        {UColor(0, 0, 0, 0), "spark:1", UColor(255, 64, 0, 255).toWord(), kWhiteWord},
        {kBlue, "spark:0", kBlue.toWord(), kBlue.toWord()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sparkSkin);
        SparkBurst burst(3, 1, 2, 3, 10, 20, 0, kTwoPi, c.colour, 1.0, 2.0f);
        EXPECT_EQ(burst.skin, skin("flareBig:0"));
        EXPECT_FLOAT_EQ(burst.position.y, 2.0f);
        EXPECT_EQ(burst.color.toWord(), c.flash);
        ASSERT_EQ(burst.countChildren(), 3);
        for (BasicLink* node = burst._firstChild; node; node = node->_next) {
            const Spark* spark = static_cast<Spark*>(node);
            EXPECT_EQ(spark->skin, skin(c.sparkSkin));
            EXPECT_EQ(spark->color.toWord(), c.streak);
            EXPECT_GE(spark->_travel, 10.0f);
            EXPECT_LT(spark->_travel, 20.0f);
        }
    }
}

// With no sparks the flash still shrinks over a quarter of a second.
TEST_F(SparkTest, EmptyBurstShowsItsFlashForAQuarterSecond) {
    SparkBurst burst(0, 0, 0, 0, 10, 20, 0, kTwoPi, kBlue, 1.0, 2.0f);
    const struct {
        double dt;
        float scale;
        bool bDead;
    } ticks[] = {{0.0625, 1.5f, false}, {0.125, 0.5f, false}, {0.0625, 0.0f, true}};
    for (const auto& t : ticks) {
        burst.tick(0, t.dt);
        EXPECT_FLOAT_EQ(burst.scale.x, t.scale);
        EXPECT_FLOAT_EQ(burst.scale.y, t.scale);
        EXPECT_EQ(burst.bDead, t.bDead);
    }
}

TEST_F(SparkTest, BurstOutlivesItsFlashUntilItsLastSparkDied) {
    std::srand(5);
    JexBase layer;
    auto* burst = new SparkBurst(4, 0, 0, 0, 30, 60, 0, kTwoPi, kBlue, 2.0, 1.0f);
    layer.addChild(burst);
    // Rate 2: every spark lives 0.375 s.
    layer.tick(0, 0.3);
    EXPECT_EQ(burst->countChildren(), 4);
    // The flash ended at 0.25 s; its scale has to stop at 0 and not turn negative while the sparks
    // live on.
    EXPECT_EQ(burst->scale.x, 0.0f);
    EXPECT_EQ(layer.countChildren(), 1);
    layer.tick(0, 0.1);
    // At 0.4 s the sparks have passed their 0.375 s, and the burst is released in the same tick as
    // they are. Its pointer is no longer valid here.
    EXPECT_EQ(layer.countChildren(), 0);
}

// A glint of rate 2 over 80 units: at p = 0.5 three quarters of the way, at
// scale 1.125, turned by 2 radians since birth.
TEST_F(SparkTest, GlintSpinsOutwardAndShrinks) {
    Glint glint(0, 0, 0, 80, 0, kBlue, 2.0);
    EXPECT_EQ(glint.skin, skin("glint:0"));
    EXPECT_TRUE(glint.bSkipVisibility);
    // The starting turn is random, so it is remembered here and the later rotation is checked
    // relative to it.
    const float spinAtBirth = glint._spin;
    EXPECT_GE(spinAtBirth, 0.0f);
    EXPECT_LT(spinAtBirth, kTwoPi);
    for (int i = 0; i < 5; ++i) glint.tick(0, 0.05);
    EXPECT_NEAR(glint.position.x, 60.0f, 1e-3f);
    EXPECT_NEAR(glint.scale.x, 1.125f, 1e-5f);
    EXPECT_NEAR(glint.scale.y, 1.125f, 1e-5f);
    EXPECT_NEAR(glint.rotation.z, spinAtBirth + 2.0f, 1e-4f);
    EXPECT_FALSE(glint.bDead);
    for (int i = 0; i < 5; ++i) glint.tick(0, 0.05);
    // Ten steps of 0.05 s bring the progress to 1, where the glint has shrunk to nothing but still
    // counts as alive.
    EXPECT_FALSE(glint.bDead);
    EXPECT_NEAR(glint.scale.x, 0.0f, 1e-5f);
    const Vec3 last = glint.position;
    glint.tick(0, 0.01);
    EXPECT_TRUE(glint.bDead);
    // The tick that kills the glint no longer moves it.
    EXPECT_EQ(glint.position.x, last.x);
}

TEST_F(SparkTest, GlintBurstGoesWithItsLastGlint) {
    JexBase layer;
    auto* burst = new GlintBurst(5, 0, 0, 0, 10, 20, 1.0f, 1.0f, kBlue, 4.0);
    layer.addChild(burst);
    ASSERT_EQ(burst->countChildren(), 5);
    // At rate 4 a glint lives 0.25 s, so all are still there at 0.2 s and gone at 0.3 s.
    layer.tick(0, 0.2);
    EXPECT_EQ(layer.countChildren(), 1);
    layer.tick(0, 0.1);
    EXPECT_EQ(layer.countChildren(), 0);
}

TEST_F(SparkTest, FlareSizeChoosesItsSkinAndBaseScale) {
    Texture* small = static_cast<Texture*>(textures.resources.find("flareSmall", true));
    const struct {
        float size;
        int index;
        Skin* skin;
        float base;
    } cases[] = {
        {2.0f, 2, small->skins[2].get(), 2.0f},
        {1.0f, 0, small->skins[0].get(), 1.0f},
        {2.5f, 1, skin("flareBig:0"), 1.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Flare flare(1, 2, 3, kBlue, c.size, 1.0, c.index);
        EXPECT_EQ(flare.skin, c.skin);
        EXPECT_FLOAT_EQ(flare._size, c.base);
        EXPECT_FLOAT_EQ(flare.position.z, 3.0f);
        // The base size is kept apart in _size; the scale itself stays 1 until the first tick.
        EXPECT_EQ(flare.scale.x, 1.0f);
        EXPECT_EQ(flare.color.toWord(), kBlue.toWord());
    }
}

// Rate 2.5: the glow shrinks linearly with a flicker of 0.75 to 1.25 and is
// dead in the first tick after 0.4 s, at scale 0.
TEST_F(SparkTest, FlareFlickersWhileItShrinksAway) {
    Flare flare(0, 0, 0, kBlue, 4.0f, 2.5, 0);
    for (int i = 1; i <= 4; ++i) {
        flare.tick(0, 0.1);
        SCOPED_TRACE(i);
        // Size 4 uses the big skin, so the base is 2. After the first 0.1 s the progress is 0.25
        // and the glow 1.5, which the flicker may turn into anything from 1.125 to 1.875.
        const float shrunk = 2.0f * (1.0f - 0.25f * float(i));
        EXPECT_GE(flare.scale.x, shrunk * 0.75f - 1e-5f);
        EXPECT_LE(flare.scale.x, shrunk * 1.25f + 1e-5f);
        EXPECT_FALSE(flare.bDead);
    }
    EXPECT_EQ(flare.scale.x, 0.0f);
    flare.tick(0, 0.1);
    EXPECT_TRUE(flare.bDead);
    EXPECT_EQ(flare.scale.x, 0.0f);
}

}  // namespace
