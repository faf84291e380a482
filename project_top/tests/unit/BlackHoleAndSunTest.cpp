#include <cmath>

#include "core/MathConstants.h"
#include "effects/EffectBlackHole.h"
#include "effects/EffectEnergyPullParticle.h"
#include "effects/EffectSun.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

class BlackHoleAndSunTest : public EffectsTest {
protected:
    GameEffectResources resources{textures};
};

// It wants (2·age + 1)² dark streaks, at most 25, one more per tick at most:
// exactly one in its first tick. It grows from nothing to 2 in two seconds
// and turns back with the scene clock.
TEST_F(BlackHoleAndSunTest, BlackHoleGrowsSpinsAndPullsDarkStreaks) {
    EffectBlackHole hole(100, -50, 0);
    EXPECT_EQ(hole.scale.x, 0.0f);
    hole.tick(0.4, 0.4);
    ASSERT_EQ(hole.countChildren(), 1);
    auto* streak = static_cast<EffectEnergyPullParticle*>(hole._firstChild);
    EXPECT_EQ(streak->color.toWord(), UColor(0, 0, 0, 128).toWord());
    EXPECT_FLOAT_EQ(hole.scale.x, 0.4f);
    EXPECT_FLOAT_EQ(hole.rotation.z, -0.4f);
    // Age 0.4 wants 1.8², that is 3: one more per tick.
    double t = 0.4;
    for (int expected : {2, 3, 3}) {
        t += 0.01;
        hole.tick(t, 0.01);
        EXPECT_EQ(hole.countChildren(), expected);
    }
    int most = 0;
    for (int i = 0; i < 300; ++i) {
        t += 0.01;
        hole.tick(t, 0.01);
        most = std::max(most, hole.countChildren());
    }
    EXPECT_EQ(most, EffectBlackHole::kMostStreaks);
    EXPECT_FLOAT_EQ(hole.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(hole.rotation.z, float(-t));
}

TEST_F(BlackHoleAndSunTest, MovedBlackHoleKeepsPullingIntoItsFirstPlace) {
    EffectBlackHole hole(100, -50, 0);
    const Vec3 elsewhere(-300, 200, 0);
    hole.set(nullptr, &elsewhere, nullptr, nullptr);
    for (int i = 0; i < 10; ++i) hole.tick(0.1 * i, 0.1);
    for (BasicLink* node = hole._firstChild; node; node = node->_next) {
        const auto* streak = static_cast<EffectEnergyPull*>(node);
        EXPECT_FLOAT_EQ(streak->_centre.x, 100);
        EXPECT_FLOAT_EQ(streak->_centre.y, -50);
    }
    EXPECT_FLOAT_EQ(hole.position.x, -300);
}

// The corona sits on the sun at 1.5 ± 0.05 of its size, breathing with the
// clock, and turns by dt/32 from a quarter turn.
TEST_F(BlackHoleAndSunTest, CoronaFollowsTheSunAndBreathes) {
    struct Case {
        double t;
        float k;
    };
    const Case cases[] = {{0.0, 1.55f}, {kPiDouble, 1.45f}, {kHalfPiDouble, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EffectSun sun;
        const Vec3 at(-20, 30, 0);
        const Vec3 size(2, 2, 1);
        sun.set(nullptr, &at, nullptr, &size);
        sun.tick(c.t, 0.5);
        EXPECT_FLOAT_EQ(sun._corona.position.x, -20);
        EXPECT_FLOAT_EQ(sun._corona.position.y, 30);
        EXPECT_NEAR(sun._corona.scale.x, 2 * c.k, 1e-5f);
        EXPECT_NEAR(sun._corona.scale.y, 2 * c.k, 1e-5f);
        EXPECT_NEAR(sun._corona.rotation.z, 0.5f / 32 + kPi / 4, 1e-6f);
        EXPECT_EQ(sun.skin, textures.resources.find("sun:0", true));
        EXPECT_EQ(sun._corona.skin, textures.resources.find("sunCorona:0", true));
    }
}

}  // namespace
