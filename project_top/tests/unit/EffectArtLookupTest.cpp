#include <memory>
#include <vector>

#include "core/MathConstants.h"
#include "cutscenes/PropGalaxy.h"
#include "effects/DangerZoneStrip.h"
#include "effects/EffectBlackHole.h"
#include "effects/EffectDebris.h"
#include "effects/EffectEggSplat.h"
#include "effects/EffectFeather.h"
#include "effects/EffectFlareBig.h"
#include "effects/EffectFlareSmall.h"
#include "effects/EffectLaser.h"
#include "effects/EffectLaserGreen.h"
#include "effects/EffectLightning.h"
#include "effects/EffectPlasma.h"
#include "effects/EffectRing.h"
#include "effects/EffectSun.h"
#include "effects/ParticleBurst.h"
#include "effects/SafeZoneStrip.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/MosaicSkin.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "support/LoaderFixture.h"

namespace {

// Every effect built and run for a second on what the program loads at
// start-up: each name it requires is there with the skins it indexes, and
// the beams' two plasma textures share one skin layout.
class EffectArtLookupTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        loadAll();
    }

    Texture* texture(const char* name) { return static_cast<Texture*>(find(name)); }
};

TEST_F(EffectArtLookupTest, EveryEffectRunsOnTheLoadedArt) {
    JexBase layer;
    layer.addLast(new ParticleBurst(10, 0, 0, 0, 50, 100, 0, kTwoPi, 1, UColor(64, 255, 0, 255)));
    auto* lightning = new EffectLightning();
    auto* plasma = new EffectPlasma();
    lightning->setBeam(300, 0.5f, true);
    plasma->setBeam(300, 0, true);
    layer.addLast(lightning);
    layer.addLast(plasma);
    layer.addLast(new EffectFlareBig(0, 0, 0, 6));
    layer.addLast(new EffectFlareSmall(0, 0, 0));
    layer.addLast(new EffectRing(0, 0, 0, kWhite, 800, 0.75, 0.5));
    layer.addLast(new DangerZoneStrip(0, 0, 0, 100));
    layer.addLast(new SafeZoneStrip(0, 0, 0, 100));
    layer.addLast(new EffectEggSplat(0, 0, 0, 2));
    layer.addLast(new EffectFeather(0, 0, 0, 1, 40));
    for (const char* piece :
         {"bossClothesGloves_0:1", "bossClothesScarf_0:0", "bossClothesBoots_0:0",
          "bossClothesCap_0:0", "bossClothesPants_0:0", "bossClothesCoat_0:0",
          "bossClothesShirt_0:0", "bossClothesUnderwear_0:0", "bossClothesUndershirt_0:0"})
        layer.addLast(new EffectDebris(static_cast<Skin*>(index->find(piece, true)), 0, 0, 0));
    layer.addLast(new EffectBlackHole(0, 0, 0));
    layer.addLast(new EffectSun());
    for (int power = 0; power < 4; ++power) layer.addLast(new EffectLaser(0, 0, 0, 200, 0, power));
    layer.addLast(new EffectLaserGreen(0, 0, 0, 200, 0, 0));
    for (int i = 0; i < 60; ++i) {
        layer.tick(i / 60.0, 1.0 / 60);
        layer.draw();
    }
    EXPECT_GT(layer.countChildren(), 0);

    const Quad* smooth = EffectTextures::skinOf(texture("plasmaSmooth"), 0);
    const Quad* noise = EffectTextures::skinOf(texture("plasmaNoise"), 0);
    EXPECT_EQ(smooth->width, noise->width);
    EXPECT_EQ(smooth->height, noise->height);
    EXPECT_EQ(smooth->uvRect.vTop, noise->uvRect.vTop);
    EXPECT_EQ(smooth->uvRect.vBottom, noise->uvRect.vBottom);
    // The feather flips through several frames.
    EXPECT_GT(texture("feather")->skins.size(), 2u);
}

// The galaxy picture is larger than the texture storage and loads as a
// mosaic: the story's prop draws it as the skin it is, never as a quad.
TEST_F(EffectArtLookupTest, ALargePictureIsDrawnAsItsMosaic) {
    auto* mosaic = dynamic_cast<MosaicSkin*>(find("galaxy:0"));
    ASSERT_NE(nullptr, mosaic);
    EXPECT_EQ(mosaic, findResource<Skin>("galaxy:0"));
    PropGalaxy galaxy;
    ASSERT_NE(nullptr, galaxy._firstChild);
    EXPECT_EQ(mosaic, static_cast<Renderable*>(galaxy._firstChild)->skin);
}

}  // namespace
