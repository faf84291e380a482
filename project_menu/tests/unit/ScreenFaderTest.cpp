/*
 * Checks a screen fade whose level runs after a target over time and sets how far black arms wind
 * in from the corners. The timing tests write the target and tick by chosen seconds; the geometry
 * tests set the level directly, call buildArms and read the vertices it left in the fader's
 * buffers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/ScreenFader.h"
#include "support/EngineScope.h"

namespace {

class ScreenFaderTest : public ::testing::Test {
protected:
    float radiusOf(const VertexBuffer& buffer, int vertex) const {
        const Vertex& v = buffer.vertices[vertex];
        return std::hypot(v.x, v.y);
    }

    // Declared before the fader, so it is built first and destroyed last.
    EngineScope engine;
    ScreenFader fader;
};

TEST_F(ScreenFaderTest, LevelMovesTowardTheTargetAtOnePerSecond) {
    EXPECT_TRUE(fader.bSkipVisibility);
    fader._target = 1.0f;
    fader.tick(0.0, 0.25);
    EXPECT_FLOAT_EQ(fader._level, 0.25f);
    // A full second would carry 0.25 to 1.25; the level stops at the target instead.
    fader.tick(0.0, 1.0);
    EXPECT_FLOAT_EQ(fader._level, 1.0f);
    fader._target = 0.5f;
    fader.tick(0.0, 0.2);
    EXPECT_FLOAT_EQ(fader._level, 0.8f);
    fader.tick(0.0, 1.0);
    EXPECT_FLOAT_EQ(fader._level, 0.5f);
}

TEST_F(ScreenFaderTest, FadeReversesFromTheLevelReached) {
    fader._target = 1.0f;
    fader.tick(0.0, 0.3);
    fader._target = 0.0f;
    fader.tick(0.0, 0.1);
    EXPECT_FLOAT_EQ(fader._level, 0.2f);
}

TEST_F(ScreenFaderTest, SettingLevelAndTargetTogetherJumps) {
    fader._level = fader._target = 0.7f;
    fader.tick(0.0, 0.5);
    EXPECT_FLOAT_EQ(fader._level, 0.7f);
}

struct ArmCase {
    float level;
    float outerStart;  // radius at the outer end, beyond the corners
    float innerEnd;    // radius where the arm ends inside
};

class ArmTest : public ScreenFaderTest, public ::testing::WithParamInterface<ArmCase> {};

// At 800 x 600 a corner is 500 from the centre. The arms start half their
// width beyond it and reach half way in at level 0.25, the centre at 0.5.
TEST_P(ArmTest, ArmsWindInFromBeyondTheCorners) {
    fader._level = GetParam().level;
    fader.buildArms(800, 600);
    const int last = ScreenFader::VERTICES - 2;
    EXPECT_NEAR(radiusOf(fader._solid, 0), GetParam().outerStart, 0.01f);
    EXPECT_NEAR(radiusOf(fader._solid, last), GetParam().innerEnd, 0.01f);
    EXPECT_EQ(fader._solid.vertices[0].colour(), 0xFF000000u);
    EXPECT_EQ(fader._outerFeather.vertices[0].a, 0);
    EXPECT_EQ(fader._innerFeather.vertices[1].a, 0);
}

// The part beyond 500 is 75 times the level, so 0.25 gives 18.75. The inner end is 500 * (1 - 2 *
// 0.25) = 250 there, and stays at 0 from level 0.5 on.
INSTANTIATE_TEST_SUITE_P(Levels, ArmTest,
                         ::testing::Values(ArmCase{0.25f, 500.0f + 18.75f, 250.0f},
                                           ArmCase{0.5f, 500.0f + 37.5f, 0.0f},
                                           ArmCase{1.0f, 500.0f + 75.0f, 0.0f}));

TEST_F(ScreenFaderTest, AtLevelOneTheArmHasItsFullWidthAllAlong) {
    fader._level = 1.0f;
    fader.buildArms(800, 600);
    for (int i : {0, 40, 80}) {
        // Of each pair the even vertex is on the outer edge, the odd one 150 nearer the centre.
        EXPECT_NEAR(radiusOf(fader._solid, 2 * i) - radiusOf(fader._solid, 2 * i + 1), 150.0f,
                    0.01f)
            << i;
    }
}

}  // namespace
