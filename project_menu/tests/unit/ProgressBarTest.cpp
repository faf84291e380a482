/*
 * Checks how a progress bar cuts and places its fill. The fixture supplies one texture with two
 * skins, each test builds a bar from their indices, and the results are read from the fill's quad
 * and its transform. Width is measured in the quad's own units and the ends in world space, so
 * cutting and placing are checked apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "gfx/Quad.h"
#include "shell/ProgressBar.h"
#include "support/EffectTextures.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"

namespace {

// A texture with a frame (skin 0) and a fill (skin 1), both 100 x 20.
class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBarTest() { texture = textures.add("bar", 100, 20, 2); }

    // The cast is unchecked and relies on the bar giving its fill a Quad as skin.
    Quad* fillQuad(const ProgressBar& bar) const { return static_cast<Quad*>(bar._fill.skin); }

    // The world position of the fill's left end on its centre line.
    Vec3 fillLeftEnd(const ProgressBar& bar) const {
        // The quad is centred on its origin, so its left end lies half a width to the left.
        const Quad* quad = fillQuad(bar);
        return Vec3(-quad->width / 2, 0.0f, 0.0f).transform(bar._fill.xform);
    }

    // Declared before the textures, so it is built before them and outlives them.
    EngineScope engine;
    EffectTextures textures;
    Texture* texture = nullptr;
};

struct FractionCase {
    float fraction;
    float fillWidth;
};

class FractionTest : public ProgressBarTest, public ::testing::WithParamInterface<FractionCase> {};

TEST_P(FractionTest, FillIsCutToTheClampedFractionAndKeepsItsLeftEnd) {
    ProgressBar bar(texture, 0, 1);
    bar.position = Vec3(30.0f, 40.0f, 0.0f);
    // No update follows setFraction, so that call must place the fill by itself.
    bar.updateVisuals();
    bar.setFraction(GetParam().fraction);
    EXPECT_NEAR(fillQuad(bar)->width, GetParam().fillWidth, 0.001f);
    const Quad* source = EffectTextures::skinOf(texture, 1);
    EXPECT_NEAR(fillQuad(bar)->uvRect.uLeft, source->uvRect.uLeft, 1e-6f);
    const Vec3 left = fillLeftEnd(bar);
    // The bar is 100 wide and centred on 30, so its left end is at -20. At 0.25 the fill is 25
    // wide and its centre has to move to -7.5 to keep that end.
    EXPECT_NEAR(left.x, 30.0f - 50.0f, 0.001f);
    EXPECT_NEAR(left.y, 40.0f, 0.001f);
    // The fraction is stored as given, 1.7 included; only the width is clamped. NaN is left out
    // because it never equals itself.
    if (!std::isnan(GetParam().fraction)) {
        EXPECT_EQ(bar._fraction, GetParam().fraction);
    }
}

INSTANTIATE_TEST_SUITE_P(Fractions, FractionTest,
                         ::testing::Values(FractionCase{0.0f, 0.0f}, FractionCase{-0.5f, 0.0f},
                                           FractionCase{0.25f, 25.0f}, FractionCase{1.0f, 100.0f},
                                           FractionCase{1.7f, 100.0f},
                                           FractionCase{std::numeric_limits<float>::quiet_NaN(),
                                                        0.0f}));

TEST_F(ProgressBarTest, BarStartsEmptyWithItsFrame) {
    ProgressBar bar(texture, 0, 1);
    EXPECT_EQ(bar.skin, texture->skins[0].get());
    EXPECT_EQ(bar._fraction, 0.0f);
    EXPECT_EQ(fillQuad(bar)->width, 0.0f);
    EXPECT_TRUE(bar._fill.bOwnsSkin);
}

// An index of -1 means no frame, whereas an index past the last skin is fatal.
TEST_F(ProgressBarTest, NegativeFrameSkinLeavesOnlyTheFill) {
    ProgressBar bar(texture, -1, 1);
    EXPECT_EQ(bar.skin, nullptr);
    bar.setFraction(0.5f);
    EXPECT_NEAR(fillQuad(bar)->width, 50.0f, 0.001f);
}

// The quad stays 100 wide; its ends at -50 and 50 reach -100 and 100 through the transform, with
// no separate update.
TEST_F(ProgressBarTest, ScalingTheBarCarriesTheFill) {
    ProgressBar bar(texture, 0, 1);
    bar.setFraction(1.0f);
    bar.setScale(2.0f);
    EXPECT_NEAR(fillLeftEnd(bar).x, -100.0f, 0.001f);
    const Quad* quad = fillQuad(bar);
    EXPECT_NEAR(Vec3(quad->width / 2, 0.0f, 0.0f).transform(bar._fill.xform).x, 100.0f, 0.001f);
}

TEST_F(ProgressBarTest, ATextureWithoutTheNamedSkinsIsFatal) {
    // The texture has skins 0 and 1, so 2 is the first index out of range, tried for the fill and
    // then for the frame.
    EXPECT_FATAL(ProgressBar(texture, 0, 2), "Assertion failed");
    EXPECT_FATAL(ProgressBar(texture, 2, 1), "Assertion failed");
}

}  // namespace
