/*
 * Checks that snowflakes fall, sway and wrap round inside an area centred on the camera's eye, and
 * that the snow and backdrop screens set up their contents. The fixture registers the textures
 * first, because a flake looks up its skin while it is constructed. Most tests then place a flake
 * or the eye by hand, tick by a chosen time and compare positions; a tick of zero seconds still
 * wraps and places the flakes, which isolates those steps from the fall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "blend/BlenderCamera.h"
#include "core/MathConstants.h"
#include "gfx/Camera.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/FatalReport.h"
#include "support/FloatEdges.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"
#include "widgets/Snowfall.h"
#include "widgets/Snowflake.h"
#include "widgets/Starfield.h"

namespace {

// Snow and backdrop on a bare engine with the default 800 x 600 view and
// their textures made by the test.
class SnowfallTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        flakeTexture = textures->add("snowFlake", 32, 32, 1);
        textures->add("starfield", 256, 256, 1);
        // A fixed seed makes whatever draws from std::rand repeat from run to run.
        std::srand(7);
    }

    void TearDown() override {
        // Textures go before the engine does, the reverse of SetUp.
        textures.reset();
        EngineFixture::TearDown();
    }

    // Every flake's base position lies in the rectangle, its depth between
    // the screen plane and two thirds of the way to the eye.
    static void expectInside(const Snowfall& snow, float left, float right, float bottom,
                             float top) {
        for (int i = 0; i < snow._flakeCount; ++i) {
            const Snowflake& flake = snow._flakes[size_t(i)];
            // The base position is checked, not the drawn one: the sway may carry the latter up to
            // 16 units past a side.
            const Vec3& base = flake._basePosition;
            EXPECT_GE(base.x, left) << i;
            EXPECT_LE(base.x, right) << i;
            EXPECT_GE(base.y, bottom) << i;
            EXPECT_LE(base.y, top) << i;
            EXPECT_GE(base.z, -266.0f) << i;
            EXPECT_LE(base.z, 0.0f) << i;
            EXPECT_GE(flake._phase, 0.0f) << i;
            EXPECT_LT(flake._phase, kTwoPi) << i;
        }
    }

    std::unique_ptr<EffectTextures> textures;
    Texture* flakeTexture = nullptr;
};

TEST_F(SnowfallTest, FlakesSpawnInsideTheAreaAsSmallUnculledFlakes) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    EXPECT_EQ(snow._flakeCount, 128);
    expectInside(snow, -400, 400, -300, 300);
    const Snowflake& flake = snow._flakes[0];
    EXPECT_EQ(flake.skin, flakeTexture->skins[0].get());
    EXPECT_EQ(flake.scale.x, 0.3f);
    EXPECT_EQ(flake.scale.y, 0.3f);
    EXPECT_TRUE(flake.bSkipVisibility);
    Snowfall wide(&camera, 2.0f);
    // Scale 2 doubles the half extents, 400 to 800 and 300 to 600.
    expectInside(wide, -800, 800, -600, 600);
}

TEST_F(SnowfallTest, MissingFlakeSkinIsFatal) {
    // Without this reset the new set would be built while the old one still exists, as an
    // assignment destroys the old object last.
    textures.reset();
    textures = std::make_unique<EffectTextures>();
    EXPECT_FATAL(Snowflake(), "Could not find resource 'snowFlake:0'");
}

// The fall is 64 units per second and the phase gains 2 per second: a quarter second takes y from
// 20 to 4 and the phase from 1.0 to 1.5. The sway adds 16 * cos(phase) to x in the drawn position
// only, and the phase doubles as the tumble angle about x and y.
TEST_F(SnowfallTest, FlakesFallSwayAndTumble) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    Snowflake& flake = snow._flakes[3];
    flake._basePosition = Vec3(10, 20, -100);
    flake._phase = 1.0f;
    snow.tick(0.0, 0.25);
    EXPECT_EQ(flake._basePosition.y, 4.0f);
    EXPECT_EQ(flake._phase, 1.5f);
    EXPECT_NEAR(flake.position.x, 10.0f + 16.0f * std::cos(1.5f), 1e-4f);
    EXPECT_EQ(flake.position.y, 4.0f);
    EXPECT_EQ(flake.position.z, -100.0f);
    EXPECT_EQ(flake.rotation.x, 1.5f);
    EXPECT_EQ(flake.rotation.y, 1.5f);
    EXPECT_EQ(flake.rotation.z, 0.0f);
    // The phase stays in [0, 2π).
    flake._phase = 6.2f;
    snow.tick(0.0, 0.25);
    // 6.2 + 0.5 = 6.7 passes a full turn, leaving about 0.417.
    EXPECT_NEAR(flake._phase, 6.7f - kTwoPi, 1e-5f);
}

// A flake below the bottom reappears one area height higher; its x, its
// depth and its sway go on.
TEST_F(SnowfallTest, FlakeBelowTheAreaComesBackAtTheTop) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    Snowflake& flake = snow._flakes[0];
    flake._basePosition = Vec3(-50, -310, -20);
    flake._phase = 0.0f;
    snow.tick(0.0, 0.0);
    EXPECT_EQ(flake._basePosition.x, -50.0f);
    // -310 plus the area height of 600.
    EXPECT_EQ(flake._basePosition.y, 290.0f);
    EXPECT_EQ(flake._basePosition.z, -20.0f);
    // At phase 0 the sway is at its full +16, so -50 is drawn at -34.
    EXPECT_EQ(flake.position.x, -34.0f);
}

TEST_F(SnowfallTest, AreaFollowsTheCamerasEyeWhereverItGoes) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    // The far eye tests wrapping over thousands of spans, where floats near 5,000,000 are 0.5
    // apart; the last one brings the flakes back to the origin.
    for (const Vec3& eye : {Vec3(1000, 500, -400), Vec3(-5e6f, 3e6f, -400), Vec3(0, 0, -400)}) {
        camera._eye = eye;
        snow.tick(0.0, 0.0);
        expectInside(snow, eye.x - 400, eye.x + 400, eye.y - 300, eye.y + 300);
    }
}

// Many frames of a long step: no flake ever stands further out than one
// frame's fall.
TEST_F(SnowfallTest, FlakesStayInTheAreaFrameAfterFrame) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    for (int frame = 0; frame < 400; ++frame) {
        snow.tick(0.0, 0.5);
        // Half a second of fall is 32 units, so a flake may end a tick as low as -332 before a
        // later tick lifts it.
        expectInside(snow, -400, 400, -332, 300);
        // Stops at the first bad frame, so that one fault does not report 128 flakes over hundreds
        // of frames.
        if (HasFailure()) break;
    }
}

// A NaN would survive any addition, so the flake could never return by falling; wrap answers NaN
// with the low end of the range.
TEST_F(SnowfallTest, FlakeOfNoPlaceIsPutBack) {
    Camera camera;
    Snowfall snow(&camera, 1.0f);
    snow._flakes[5]._basePosition = Vec3(kNaN, kNaN, -10);
    snow.tick(0.0, 0.0);
    expectInside(snow, -400, 400, -300, 300);
}

struct WrapCase {
    float v;
    float expected;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, WrapsByWholeSpansIntoTheRange) {
    EXPECT_NEAR(Snowfall::wrap(GetParam().v, -300.0f, 300.0f), GetParam().expected, 1e-3f);
}

// The span is 600. Both ends of the range are kept as they are, but a value outside that lands on
// an end gets the low one: 1500 - 3 * 600 = -300. -1810 needs three spans up to reach -10. NaN and
// infinity have no whole number of spans to remove and give the low end too.
INSTANTIATE_TEST_SUITE_P(Values, WrapTest,
                         ::testing::Values(WrapCase{0, 0}, WrapCase{-300, -300}, WrapCase{300, 300},
                                           WrapCase{-310, 290}, WrapCase{301, -299},
                                           WrapCase{1500, -300}, WrapCase{-1810, -10},
                                           WrapCase{kNaN, -300},
                                           WrapCase{std::numeric_limits<float>::infinity(), -300}));

TEST_F(SnowfallTest, SnowScreenHoldsOneSnowfallOnItsOwnCamera) {
    ContextSnow screen;
    // Ends the test here if the child is missing, before the unchecked cast and the reads through
    // it.
    ASSERT_EQ(screen.countChildren(), 1);
    auto* snow = static_cast<Snowfall*>(screen._firstChild);
    EXPECT_EQ(snow->_camera, screen._camera.get());
    EXPECT_EQ(snow->_areaScale, 1.0f);
}

// Eye and target rise together at 16 units per second, so the stars drift
// down the screen.
TEST_F(SnowfallTest, BackdropCameraRisesSixteenUnitsPerSecond) {
    ContextBackdrop backdrop;
    ASSERT_EQ(backdrop.countChildren(), 1);
    EXPECT_FALSE(static_cast<Starfield*>(backdrop._firstChild)->_hyperspace);
    // The camera's motion follows this frame length, not the zeros passed to update: 8 frames of
    // 0.25 s at 16 units per second make 32.
    setFrameLength(0.25);
    for (int frame = 0; frame < 8; ++frame) backdrop.update(0.0, 0.0);
    const BlenderCamera& camera = *backdrop.blenderCamera();
    EXPECT_FLOAT_EQ(camera._restPosition.y, 32.0f);
    EXPECT_FLOAT_EQ(camera._eye.y, 32.0f);
    EXPECT_FLOAT_EQ(camera._target.y, 32.0f);
    EXPECT_EQ(camera._eye.x, 0.0f);
}

}  // namespace
