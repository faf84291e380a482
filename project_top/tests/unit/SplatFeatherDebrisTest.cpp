#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/MathConstants.h"
#include "effects/EffectDebris.h"
#include "effects/EffectEggSplat.h"
#include "effects/EffectFeather.h"
#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "gfx/Texture.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

class SplatFeatherDebrisTest : public EffectsTest {
protected:
    // Drawing culls against this screen's view, 800 x 600 around the origin.
    void SetUp() override { JEX->_currentContext = &screen; }
    void TearDown() override { JEX->_currentContext = nullptr; }

    Texture* feathers() { return static_cast<Texture*>(textures.resources.find("feather", true)); }
    Skin* cap() { return static_cast<Skin*>(textures.resources.find("bossClothesCap_0:0", true)); }

    GameEffectResources resources{textures};
    Context screen;
};

// A feather of life 1.5 s: it puffs out along its direction within the first
// second, sinks 64 units per second, and shrinks from 85 % of its life on.
TEST_F(SplatFeatherDebrisTest, FeatherPuffsOutSinksAndShrinksAtTheEndOfItsLife) {
    struct Case {
        double age;
        float out, size;
        bool bDead;
    };
    const Case cases[] = {
        {0.0, 0, 1, false},       {0.5, 0.75f, 1, false}, {1.0, 1, 1, false}, {1.275, 1, 1, false},
        {1.3875, 1, 0.5f, false}, {1.5, 1, 0, false},     {1.51, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EffectFeather feather(10, 20, 0, 0, 40);
        EXPECT_TRUE(feather.bSkipVisibility);
        EXPECT_EQ(feather.skin, nullptr);
        EXPECT_GE(feather._life, 1.5);
        EXPECT_LT(feather._life, 3.0);
        EXPECT_GE(feather._size, 1.0f);
        EXPECT_LT(feather._size, 1.4f);
        feather._life = 1.5;
        feather.tick(0, c.age);
        ASSERT_EQ(feather.bDead, c.bDead);
        if (c.bDead) continue;
        const double weight = std::min(c.age / 1.5, 1.0);
        const double sway =
            weight * 16 * std::cos(c.age * feather._swayFrequency + feather._swayPhase);
        EXPECT_NEAR(feather.position.x, 10 + 40 * c.out + sway, 1e-3);
        EXPECT_NEAR(feather.position.y, 20 - 64 * c.age, 1e-3);
        EXPECT_NEAR(feather.scale.x, c.size * feather._size, 1e-4f);
        EXPECT_NE(feather.skin, nullptr);
    }
}

// Fast flipping in small steps: the frame phase stays in [0, 1), so the
// last frame is never shown, and it slows to a stop over the life.
TEST_F(SplatFeatherDebrisTest, FeatherFlipsThroughAllButTheLastFrame) {
    std::srand(21);
    for (int n = 0; n < 20; ++n) {
        EffectFeather feather(0, 0, 0, 1, 30);
        feather._frameSpeed = n % 2 ? 40.0f : -40.0f;
        while (!feather.bDead) {
            feather.tick(0, 0.013);
            EXPECT_GE(feather._framePhase, 0.0f);
            EXPECT_LT(feather._framePhase, 1.0f);
            if (!feather.bDead) {
                EXPECT_NE(feather.skin, feathers()->skins.back().get());
            }
        }
    }
}

TEST_F(SplatFeatherDebrisTest, DebrisFliesUpSpinningAndFalls) {
    std::srand(4);
    for (int n = 0; n < 20; ++n) {
        EffectDebris debris(cap(), 5, 6, 0);
        EXPECT_EQ(debris.skin, cap());
        EXPECT_GE(debris._velocity.y, 128.0f);
        EXPECT_LT(debris._velocity.y, 256.0f);
        EXPECT_GE(debris._velocity.x, -256.0f);
        EXPECT_LT(debris._velocity.x, 256.0f);
        EXPECT_GE(std::fabs(debris._spin), kTwoPi);
        EXPECT_LT(std::fabs(debris._spin), 12.5664f);
        const float spin = debris._spin;
        debris.tick(0, 0.1);
        EXPECT_FLOAT_EQ(debris.rotation.z, 0.1f * spin);
    }
}

// Thrown up at just under 256 units per second, a piece rises almost 128
// units before it falls; below the view's lower edge it stays until it is
// no longer drawn.
TEST_F(SplatFeatherDebrisTest, DebrisRisesThenIsRemovedOnlyOnceOutOfView) {
    EffectDebris debris(cap(), 0, 0, 0);
    debris._velocity = Vec3(0, 255.99f, 0);
    float highest = 0;
    while (debris.position.y > -310) {
        debris.tick(0, 0.001);
        highest = std::max(highest, debris.position.y);
        ASSERT_FALSE(debris.bDead);
    }
    EXPECT_NEAR(highest, 128, 0.2f);
    // Still visible when it was last drawn: it stays.
    debris.bVisible = true;
    debris.tick(0, 0.001);
    EXPECT_FALSE(debris.bDead);
    debris.draw();
    EXPECT_TRUE(debris.bVisible) << "its skin still reaches into the view";
    while (debris.bVisible) {
        debris.tick(0, 0.01);
        EXPECT_FALSE(debris.bDead);
        debris.draw();
    }
    debris.tick(0, 0.01);
    EXPECT_TRUE(debris.bDead);
}

// The white swells from half size to full and the yolk squashes and
// stretches with its area kept; then the white runs down to twice its
// height at 5 s while the yolk slides 150 units up it.
TEST_F(SplatFeatherDebrisTest, EggSplatSquashesThenSlides) {
    EffectEggSplat splat(0, 0, 0, 2);
    EXPECT_FLOAT_EQ(splat.scale.x, 2);
    EXPECT_EQ(splat.skin, nullptr);
    EXPECT_GE(splat._white.rotation.z, -kPi / 8);
    EXPECT_LT(splat._white.rotation.z, kPi / 8);
    EXPECT_GE(splat._yolk.rotation.z, -kPi / 4);
    EXPECT_LT(splat._yolk.rotation.z, kPi / 4);
    splat.tick(0, 0.0);
    EXPECT_FLOAT_EQ(splat._white.scale.x, 0.5f);
    splat.tick(0, 0.1);
    EXPECT_NEAR(splat._yolk.scale.x * splat._yolk.scale.y, 1.0f, 1e-5f);
    EXPECT_NE(splat._yolk.scale.x, 1.0f);
    splat.tick(0, 0.1499);
    EXPECT_NEAR(splat._white.scale.x, 1.0f, 1e-3f);
    splat.tick(0, 5.0 - 0.2499);
    EXPECT_NEAR(splat._white.secondScale.x, 0.8f, 1e-5f);
    EXPECT_NEAR(splat._white.secondScale.y, 2.0f, 1e-5f);
    EXPECT_NEAR(splat._yolk.position.y, 150, 1e-3f);
    // The parts are drawn where the splat's matrix puts them.
    const Vec3 yolk = splat._yolk.local2world(Vec3());
    EXPECT_NEAR(yolk.y, splat.position.y + 2 * 150, 1e-2f);
}

TEST_F(SplatFeatherDebrisTest, EggSplatSlidesAwayUntilItsWhiteLeavesTheView) {
    EffectEggSplat outside(5000, 0, 0, 1);
    outside.tick(0, 0.1);
    outside.draw();
    EXPECT_FALSE(outside._white.bVisible);
    EXPECT_FALSE(outside.bDead) << "the impact phase does not look at the view";
    outside.tick(0, 0.2);
    EXPECT_TRUE(outside.bDead);

    EffectEggSplat inside(0, 100, 0, 1);
    int ticks = 0;
    while (!inside.bDead && ticks < 1000) {
        inside.tick(0, 0.02);
        inside.draw();
        ++ticks;
    }
    EXPECT_TRUE(inside.bDead);
    EXPECT_LT(inside._velocity.y, 0.0f);
    EXPECT_LT(inside.position.y, -300.0f);
}

}  // namespace
