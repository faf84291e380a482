#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gen/Generator.h"
#include "gfx/Texture.h"
#include "images/BurstImages.h"
#include "images/CraftImages.h"
#include "images/GlowImages.h"
#include "images/RockImages.h"
#include "images/SignImages.h"
#include "images/SpaceImages.h"
#include "images/StoryPropImages.h"
#include "support/ArtArchiveFixture.h"

namespace {

using Needed = ArtArchiveFixture::Needed;

const Needed kTextures[] = {
    {GlowImages::kCircleBlurPath, 0, 5},  // the exhaust uses skin 4
    {GlowImages::kParticlePath, 0, 1},
    {GlowImages::kGlintPath, 0, 1},
    {GlowImages::kFlareBigPath, 0, 1},
    {GlowImages::kFlareSmallPath, 0, 4},  // the yolk beam and the bugle use skin 3
    {GlowImages::kRingPath, 0, 4},        // one per player number 0 to 3
    {GlowImages::kRing2Path, 0, 1},
    {GlowImages::kWarningStripPath, TEXTURE_HALVE_TO_FIT, 1},
    {BurstImages::kSmokePath, 0, 2},
    {BurstImages::kExplosionPath, 0, 2},
    {BurstImages::kSplatWhitePath, 0, 1},
    {BurstImages::kSplatYolkPath, 0, 1},
    {RockImages::kAsteroidPath, 0, 41},  // the nap scene uses skin 40
    {RockImages::kAsteroidLavaPath, 0, 2},
    {RockImages::kCometPath, 0, 1},
    {RockImages::kCometTailPath, 0, 1},
    {SpaceImages::kSunPath, 0, 1},
    {SpaceImages::kSunCoronaPath, 0, 1},
    {SpaceImages::kEarthPath, 0, 1},
    {SpaceImages::kSaturnPath, 0, 1},
    {SpaceImages::kBlackHolePath, 0, 1},
    {CraftImages::kFlyingSaucerPath, 0, 2},
    {CraftImages::kStarshipPath, 0, 1},
    {StoryPropImages::kYolkStarPath, 0, 6},  // body, eye and stages 0 to 3
    {StoryPropImages::kSpaceBurgerPath, 0, 2},
    {StoryPropImages::kIntroEggPath, 0, 1},
    {StoryPropImages::kRedHerringPath, 0, 1},
    {SignImages::kUnderConstructionPath, 0, 1},
    {SignImages::kRoadSignFoodPath, 0, 1},
    {SignImages::kBillboardPath, 0, 1},
    {SignImages::kConfusingSignPath, 0, 1},
    {SignImages::kGrandOpeningPath, 0, 1},
};

ResourceSet effectArt() {
    ResourceSet set;
    GlowImages::add(set);
    BurstImages::add(set);
    RockImages::add(set);
    SpaceImages::add(set);
    CraftImages::add(set);
    StoryPropImages::add(set);
    SignImages::add(set);
    return set;
}

int strongestAlpha(const RgbaImage& image, const SkinRect& skin) {
    int strongest = 0;
    for (int y = skin.top; y < skin.top + skin.height; ++y)
        for (int x = skin.left; x < skin.left + skin.width; ++x)
            strongest = std::max(strongest, int(image.pixel(x, y)[3]));
    return strongest;
}

class EffectArtTest : public ArtArchiveFixture {
protected:
    void SetUp() override {
        ArtArchiveFixture::SetUp();
        mount(effectArt());
    }
};

TEST_F(EffectArtTest, TexturesLoadWithTheSkinsTheirUsersIndex) {
    expectSkins(kTextures, true);
}

// A ring wraps the texture's whole width around itself whatever the skin, so
// each band must span the image from side to side.
TEST_F(EffectArtTest, RingBandsSpanTheWholeImageWidth) {
    for (const char* path :
         {GlowImages::kRingPath, GlowImages::kRing2Path, GlowImages::kWarningStripPath}) {
        SCOPED_TRACE(path);
        Texture texture(path, TEXTURE_HALVE_TO_FIT);
        for (const auto& skin : texture.skins) EXPECT_EQ(skin->width, float(texture.imageWidth));
    }
}

// A texture is stored 256 wide on the simulated hardware, the program's
// default, and wrapping repeats the whole storage: the bands that the shock
// ring and the warning strips repeat around themselves fill it, or clear
// gaps would open between the repeats.
TEST_F(EffectArtTest, WrappedBandsFillTheirStorageWidth) {
    for (const char* path : {GlowImages::kRing2Path, GlowImages::kWarningStripPath}) {
        SCOPED_TRACE(path);
        Texture texture(path, TEXTURE_HALVE_TO_FIT);
        EXPECT_EQ(texture.imageWidth, texture.uvWidth);
    }
}

// The comet places its tail sprite 60 tail units ahead of its head: the
// picture must lie wholly behind that point and reach back past the head.
TEST_F(EffectArtTest, CometTailTrailsBehindTheHead) {
    Texture tail(RockImages::kCometTailPath, 0);
    const auto& skin = tail.skins.at(0);
    const float front = skin->width / 2 - skin->origin.x;
    const float back = -skin->width / 2 - skin->origin.x;
    EXPECT_LT(front, 0.0f);
    EXPECT_LT(back, -60.0f - 100.0f);
}

// Burst particles never fade on their own: the frames must start visible
// and end (almost) invisible.
TEST(EffectArtFrames, BurstFramesFadeOutByTheirLastFrame) {
    const ResourceSet set = effectArt();
    for (const char* path : {BurstImages::kSmokePath, BurstImages::kExplosionPath}) {
        SCOPED_TRACE(path);
        const ResourceSet::Preview& frames = ArtArchiveFixture::preview(set, path);
        ASSERT_GE(frames.skins.size(), 2u);
        EXPECT_GT(strongestAlpha(frames.image, frames.skins.front()), 200);
        EXPECT_LT(strongestAlpha(frames.image, frames.skins.back()), 24);
    }
}

}  // namespace
