#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "images/BeamImages.h"
#include "images/CollectibleImages.h"
#include "images/EnergyImages.h"
#include "images/ExhaustImages.h"
#include "images/FoodImages.h"
#include "images/ScooterImages.h"
#include "images/ShipImages.h"
#include "images/ShotImages.h"
#include "pack/ResourceSet.h"

namespace {

// The pictures of the players' ships, their shots and beams, and the things
// they pick up, made once for all tests.
class ShipArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ResourceSet set;
        for (auto add :
             {&ShipImages::add, &ExhaustImages::add, &ShotImages::add, &BeamImages::add,
              &EnergyImages::add, &CollectibleImages::add, &FoodImages::add, &ScooterImages::add}) {
            add(set);
        }
        for (const ResourceSet::Preview& texture : set.textures())
            textures().emplace(texture.path, texture);
    }

    static std::map<std::string, ResourceSet::Preview>& textures() {
        static std::map<std::string, ResourceSet::Preview> made;
        return made;
    }

    static const ResourceSet::Preview& texture(const char* path) {
        const auto found = textures().find(path);
        if (found == textures().end()) throw std::out_of_range(path);
        return found->second;
    }

    // A texture without a skin description is one skin as large as itself.
    static std::vector<SkinRect> skinsOf(const ResourceSet::Preview& t) {
        if (!t.skins.empty()) return t.skins;
        return {SkinRect{0, 0, t.image.width(), t.image.height()}};
    }

    static bool anyVisible(const RgbaImage& image, const SkinRect& r) {
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x)
                if (image.pixel(x, y)[3] != 0) return true;
        return false;
    }

    // The same picture drawn into two cells may differ by a step of
    // rounding at the edges of shapes; colours are compared as they blend
    // (multiplied by their alpha).
    static bool samePicture(const RgbaImage& image, const SkinRect& a, const SkinRect& b) {
        constexpr int kRounding = 4;
        if (a.width != b.width || a.height != b.height) return false;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const uint8_t* p = image.pixel(a.left + x, a.top + y);
                const uint8_t* q = image.pixel(b.left + x, b.top + y);
                for (int k = 0; k < 4; ++k) {
                    const int pk = k == 3 ? p[k] : p[k] * p[3] / 255;
                    const int qk = k == 3 ? q[k] : q[k] * q[3] / 255;
                    if (std::abs(pk - qk) > kRounding) return false;
                }
            }
        }
        return true;
    }
};

bool powerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Every texture holds at least the skins the game indexes, in power-of-two
// images, and no skin is empty (a drawing that missed its cell).
TEST_F(ShipArtTest, TexturesHoldTheSkinsTheGameIndexes) {
    const struct {
        const char* path;
        size_t skins;
    } expected[] = {
        {ShipImages::kSpaceshipPath, 2},      {ShipImages::kSpaceship360Path, 2},
        {ShipImages::kFryingPanPath, 1},      {ExhaustImages::kFlamePath, 4},
        {ExhaustImages::kSmokePath, 1},       {ShotImages::kIonPath, 2},
        {ShotImages::kNeutronPath, 3},        {ShotImages::kGatlingPath, 2},
        {ShotImages::kForkPath, 2},           {ShotImages::kPurpleBoltPath, 1},
        {ShotImages::kZigZagPath, 1},         {ShotImages::kMissilePath, 2},
        {BeamImages::kLaserPath, 4},          {BeamImages::kLaserGreenPath, 1},
        {BeamImages::kThickLaserPath, 1},     {BeamImages::kTaperRedPath, 1},
        {BeamImages::kTaperGreenPath, 1},     {BeamImages::kTaperYolkPath, 1},
        {BeamImages::kLightningPath, 1},      {BeamImages::kPlasmaSmoothPath, 1},
        {BeamImages::kPlasmaNoisePath, 1},    {EnergyImages::kEnergyPullPath, 1},
        {EnergyImages::kEnergyArcPath, 1},    {EnergyImages::kSparkPath, 2},
        {CollectibleImages::kCoinPath, 3},    {CollectibleImages::kGiftBoxPath, 2},
        {CollectibleImages::kGiftBowPath, 2}, {CollectibleImages::kAtomPath, 2},
        {CollectibleImages::kPresentPath, 2}, {FoodImages::kFoodPath, 9},
        {ScooterImages::kScooterPath, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        const ResourceSet::Preview& t = texture(e.path);
        EXPECT_GE(skinsOf(t).size(), e.skins);
        EXPECT_TRUE(powerOfTwo(t.image.width()) && powerOfTwo(t.image.height()));
        for (const SkinRect& skin : skinsOf(t)) EXPECT_TRUE(anyVisible(t.image, skin));
    }
}

// The game repeats these textures along a beam by wrapping the texture
// coordinates: a skin narrower than its image would show the rest of the
// image between the repeats.
TEST_F(ShipArtTest, RepeatingBeamsSpanTheirWholeImage) {
    for (const char* path :
         {BeamImages::kLaserPath, BeamImages::kLaserGreenPath, BeamImages::kTaperRedPath,
          BeamImages::kTaperGreenPath, BeamImages::kTaperYolkPath, BeamImages::kLightningPath,
          BeamImages::kPlasmaSmoothPath, BeamImages::kPlasmaNoisePath}) {
        SCOPED_TRACE(path);
        const ResourceSet::Preview& t = texture(path);
        for (const SkinRect& skin : skinsOf(t)) {
            EXPECT_EQ(skin.left, 0);
            EXPECT_EQ(skin.width, t.image.width());
        }
    }
    // Wrapping repeats a texture's whole storage, 256 wide on the simulated
    // hardware (the program's default): a narrower image leaves gaps.
    constexpr int kStorageWidth = 256;
    for (const char* path : {BeamImages::kLaserPath, BeamImages::kLaserGreenPath,
                             BeamImages::kLightningPath, BeamImages::kPlasmaSmoothPath}) {
        EXPECT_EQ(texture(path).image.width(), kStorageWidth) << path;
    }
    // The fans scroll in steps of 256 units, one repeat.
    EXPECT_EQ(texture(BeamImages::kTaperRedPath).image.width(), BeamImages::kTaperScrollPeriod);
    // The plasma beam swaps its two textures under one skin layout.
    const ResourceSet::Preview& smooth = texture(BeamImages::kPlasmaSmoothPath);
    const ResourceSet::Preview& noise = texture(BeamImages::kPlasmaNoisePath);
    EXPECT_EQ(smooth.image.width(), noise.image.width());
    EXPECT_EQ(smooth.image.height(), noise.image.height());
}

// The game runs an animation through every skin but the last, so the last
// repeats the first and the loop shows no jump; the bow is drawn over the
// box frame for frame.
TEST_F(ShipArtTest, AnimationsCloseTheirLoopAndTheBowFitsItsBox) {
    for (const char* path : {CollectibleImages::kCoinPath, CollectibleImages::kGiftBoxPath,
                             CollectibleImages::kGiftBowPath, CollectibleImages::kAtomPath,
                             ShotImages::kMissilePath}) {
        SCOPED_TRACE(path);
        const ResourceSet::Preview& t = texture(path);
        ASSERT_GE(t.skins.size(), 3u);
        EXPECT_TRUE(samePicture(t.image, t.skins.front(), t.skins.back()));
        EXPECT_FALSE(samePicture(t.image, t.skins.front(), t.skins[1]));
    }
    const ResourceSet::Preview& box = texture(CollectibleImages::kGiftBoxPath);
    const ResourceSet::Preview& bow = texture(CollectibleImages::kGiftBowPath);
    ASSERT_EQ(bow.skins.size(), box.skins.size());
    for (size_t k = 0; k < box.skins.size(); ++k) {
        EXPECT_EQ(bow.skins[k].width, box.skins[k].width);
        EXPECT_EQ(bow.skins[k].height, box.skins[k].height);
    }
}

// The flame is stretched about the skin's centre, its +x side towards the
// ship, up to eight times in hyperspace: anything drawn right of the centre
// would burn in front of the ship.
TEST_F(ShipArtTest, ShipFlameBurnsOnlyBehindItsRoot) {
    const ResourceSet::Preview& t = texture(ExhaustImages::kFlamePath);
    for (const SkinRect& skin : skinsOf(t)) {
        SkinRect ahead = skin;
        ahead.left = skin.left + skin.width / 2 + 1;
        ahead.width = skin.width / 2 - 1;
        EXPECT_FALSE(anyVisible(t.image, ahead));
    }
}

}  // namespace
