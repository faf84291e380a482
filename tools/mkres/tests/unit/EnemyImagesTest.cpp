/*
 * Checks that the enemy pictures load from an archive with the skins and placement their users
 * rely on. For each test the fixture draws all the enemy art into one set and mounts it, and the
 * tests then open textures by path as the program would. The first test compares skin counts with
 * a table; the other two compare skin sizes and origins, because sprites drawn at one shared
 * position line up only through those.
 */
#include <gtest/gtest.h>

#include <string>

#include "gen/Generator.h"
#include "gfx/Texture.h"
#include "images/BossChickenImages.h"
#include "images/BossClothesImages.h"
#include "images/BossShipImages.h"
#include "images/ChickenImages.h"
#include "images/EggImages.h"
#include "images/EnemyCraftImages.h"
#include "images/YolkStarImages.h"
#include "support/ArtArchiveFixture.h"

namespace {

// Each row gives a texture's path, the flags it is loaded with and the number of skins expected.
// Where the drawing class has a constant for the count, the row uses it, so the table follows a
// change there.
const ArtArchiveFixture::Needed kEnemyTextures[] = {
    {ChickenImages::kBodyPath, 0, ChickenImages::kBodySkins},
    {ChickenImages::kWingsPath, 0, ChickenImages::kWingFrames},
    {ChickenImages::kBlinkPath, 0, 1},
    {ChickenImages::kBalloonPath, 0, ChickenImages::kBalloonStages},
    {ChickenImages::kIntroBossPath, 0, 1},
    {ChickenImages::kFeatherPath, 0, ChickenImages::kFeatherFrames},
    {BossChickenImages::kBodyPath, 0, 2},
    {BossChickenImages::kHeadPath, 0, BossChickenImages::kHeadFrames},
    {BossChickenImages::kHeadXmasPath, 0, BossChickenImages::kHeadFrames},
    {BossChickenImages::kWingPath, TEXTURE_HALVE_TO_FIT, 1},
    {BossClothesImages::kGlovesPath, TEXTURE_HALVE_TO_FIT, 2},
    {BossClothesImages::kScarfPath, 0, 1},
    {BossClothesImages::kBootsPath, 0, 1},
    {BossClothesImages::kCapPath, 0, 1},
    {BossClothesImages::kPantsPath, 0, 1},
    {BossClothesImages::kCoatPath, 0, 1},
    {BossClothesImages::kShirtPath, 0, 1},
    {BossClothesImages::kUnderwearPath, 0, 1},
    {BossClothesImages::kUndershirtPath, 0, 1},
    {BossClothesImages::kNakedPath, 0, 1},
    {BossShipImages::kUfoPath, 0, BossShipImages::kUfoFrames},
    {BossShipImages::kTentaclePath, 0, 2},
    {BossShipImages::kLaserGunPath, 0, BossShipImages::kGunSkins},
    {BossShipImages::kMotherHenPath, 0, 2},
    {BossShipImages::kSphereShipPath, 0, 1},
    {EnemyCraftImages::kRocketPath, 0, 1},
    {EnemyCraftImages::kEggShipPath, 0, 1},
    {EnemyCraftImages::kBuglePath, 0, 1},
    {EggImages::kEggPath, 0, EggImages::kEggSkins},
    {EggImages::kEggBreakPath, 0, EggImages::kBreakFrames},
    {EggImages::kYolkWhitePath, 0, 1},
    {EggImages::kYolkYolkPath, 0, 1},
    {YolkStarImages::kSurfacePath, 0, 1},
    {YolkStarImages::kRaygunPath, 0, 1},
};

class EnemyImagesTest : public ArtArchiveFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, before anything is mounted on it.
        ArtArchiveFixture::SetUp();
        ResourceSet set;
        // The braced list works only while all these add functions have the same signature, since
        // the loop variable takes one type from it. They share one set, so two classes making the
        // same path would throw instead of one picture replacing the other.
        for (auto add :
             {&ChickenImages::add, &BossChickenImages::add, &BossClothesImages::add,
              &BossShipImages::add, &EnemyCraftImages::add, &EggImages::add, &YolkStarImages::add})
            add(set);
        mount(set);
    }

    // Compares the size and origin, which place a sprite, and not where the skin lies in its
    // image. Two skins from different textures or grid cells can therefore match. The comparison
    // is exact, so even a shift of one pixel fails.
    static void expectSameFrame(const Skin& a, const Skin& b) {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.origin.x, b.origin.x);
        EXPECT_EQ(a.origin.y, b.origin.y);
    }
};

TEST_F(EnemyImagesTest, TexturesLoadWithTheSkinsTheirUsersIndex) {
    expectSkins(kEnemyTextures, false);
}

// Sprites drawn with one transform line up only when their skins share the
// frame: every chicken body, the shut eyes and the story scenes' leader; the
// wing frames are wider but centred on the same point.
TEST_F(EnemyImagesTest, ChickenSpritesShareTheBodysFrame) {
    Texture bodies(ChickenImages::kBodyPath, 0);
    Texture blink(ChickenImages::kBlinkPath, 0);
    Texture leader(ChickenImages::kIntroBossPath, 0);
    Texture wings(ChickenImages::kWingsPath, 0);
    // The next line dereferences skin 0, so an empty list has to end the test here.
    ASSERT_FALSE(bodies.skins.empty());
    // This refers to a skin held by bodies, so bodies must outlive the comparisons below.
    const Skin& first = *bodies.skins[0];
    for (const auto& body : bodies.skins) expectSameFrame(first, *body);
    expectSameFrame(first, *blink.skins.at(0));
    expectSameFrame(first, *leader.skins.at(0));
    // Width is left out on purpose: equal origins and heights are enough to keep the wings in line
    // with the body.
    for (const auto& frame : wings.skins) {
        EXPECT_EQ(frame->height, first.height);
        EXPECT_EQ(frame->origin.x, first.origin.x);
        EXPECT_EQ(frame->origin.y, first.origin.y);
    }
}

// The boss's parts all sit at its origin, so a worn piece whose skin kept a
// centred origin would cover the boss's middle instead of its part. The
// feet's replacements keep the feet's place, the plucked body the body's.
TEST_F(EnemyImagesTest, BossPartsArePlacedByTheirSkins) {
    Texture boss(BossChickenImages::kBodyPath, 0);
    Texture boots(BossClothesImages::kBootsPath, 0);
    Texture naked(BossClothesImages::kNakedPath, 0);
    // Skin 1 of the body texture is the feet, and the boots must match its whole frame. For the
    // plucked body only the vertical origin has to agree with skin 0.
    expectSameFrame(*boss.skins.at(1), *boots.skins.at(0));
    EXPECT_EQ(boss.skins.at(0)->origin.y, naked.skins.at(0)->origin.y);
    for (const char* path :
         {BossClothesImages::kScarfPath, BossClothesImages::kCapPath, BossClothesImages::kPantsPath,
          BossClothesImages::kCoatPath, BossClothesImages::kShirtPath,
          BossClothesImages::kUnderwearPath, BossClothesImages::kUndershirtPath}) {
        SCOPED_TRACE(path);
        Texture piece(path, 0);
        // An origin of exactly zero is the centred default, so any vertical shift passes; the test
        // does not check its direction or amount.
        EXPECT_NE(piece.skins.at(0)->origin.y, 0.0f);
    }
    Texture head(BossChickenImages::kHeadPath, 0);
    // A skin's centre is drawn at minus its origin, with y pointing up. An origin y of -50 would
    // put the head's centre 50 above the boss's origin, so each head frame must give a positive
    // value.
    for (const auto& frame : head.skins) EXPECT_GT(-frame->origin.y, 0.0f);
}

}  // namespace
