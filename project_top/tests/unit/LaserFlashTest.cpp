#include <cmath>
#include <cstdlib>

#include "core/Jex.h"
#include "effects/EffectLaser.h"
#include "effects/EffectLaserGreen.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

constexpr float kBand = GameEffectResources::kLaserBandHeight;

class LaserFlashTest : public EffectsTest {
protected:
    GameEffectResources resources{textures};
};

// The power index sets the factor (index + 1)/2: the scroll speed against
// the ray and the flares' base sizes (factor + 0.8 at the start, twice the
// factor at the end), each flickering by 0.75 to 1.25.
TEST_F(LaserFlashTest, PowerSetsScrollSpeedAndFlareSizes) {
    struct Case {
        int index;
        float factor, startBase, endBase, scrollPerSecond;
    };
    const Case cases[] = {
        {0, 0.5f, 1.3f, 1.0f, -0.25f},
        {1, 1.0f, 1.8f, 2.0f, -0.5f},
        {3, 2.0f, 2.8f, 4.0f, -1.0f},
    };
    std::srand(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EffectLaser laser(0, 0, 0, 300, 0, c.index);
        EXPECT_FLOAT_EQ(laser._powerFactor, c.factor);
        float u[4];
        for (int i = 0; i < 4; ++i) u[i] = laser.skin->vertexBuffer.vertices[i].u;
        laser.tick(0, 0.1);
        // The first tick sees age 0: full alpha and full flare size.
        EXPECT_EQ(laser.color.a, 255);
        EXPECT_GE(laser._startFlare.get()->scale.x, 0.75f * c.startBase - 1e-5f);
        EXPECT_LT(laser._startFlare.get()->scale.x, 1.25f * c.startBase);
        EXPECT_GE(laser._endFlare.get()->scale.x, 0.75f * c.endBase - 1e-5f);
        EXPECT_LT(laser._endFlare.get()->scale.x, 1.25f * c.endBase);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(laser.skin->vertexBuffer.vertices[i].u - u[i], c.scrollPerSecond * 0.1f,
                        1e-5f);
    }
}

// Ticks of 0.05 s: each fades by the age before it, 255 − 255·f² with
// f = age / 0.2; the flares shrink to nothing as f reaches 1.
TEST_F(LaserFlashTest, FlashFadesOutWithinAFifthOfASecond) {
    EffectLaser laser(0, 0, 0, 100, 0, 0);
    const int alphas[] = {255, 239, 191, 111};
    for (int alpha : alphas) {
        laser.tick(0, 0.05);
        EXPECT_EQ(laser.color.a, alpha);
        EXPECT_FALSE(laser.bDead);
    }
    laser.tick(0, 0.0496);
    EXPECT_EQ(laser.color.a, 0) << "f² above 254/255 truncates to 0";
    EXPECT_TRUE(laser.bDead);
    EXPECT_NEAR(laser._startFlare.get()->scale.x, 0.0f, 0.01f);
    EXPECT_NEAR(laser._endFlare.get()->scale.x, 0.0f, 0.01f);
}

// A server's message may release the flash's children: without its flares
// the ray fades as before, draws alone and dies on time.
TEST_F(LaserFlashTest, AFlashWhoseFlaresAreReleasedFadesAndDrawsWithoutThem) {
    EffectLaser laser(0, 0, 0, 100, 0, 0);
    laser.releaseChildren();
    ASSERT_EQ(0, laser.countChildren());
    const int alphas[] = {255, 239, 191, 111, 0};
    for (int alpha : alphas) {
        laser.tick(0, 0.05);
        EXPECT_EQ(laser.color.a, alpha);
        const int before = JEX->_frameStats[STAT_RENDERABLES];
        laser.draw();
        EXPECT_EQ(JEX->_frameStats[STAT_RENDERABLES] - before, 1) << "the ray alone";
    }
    EXPECT_TRUE(laser.bDead);
}

// The ray starts at the position and runs its length along the heading; it
// shows the rows of its band, one texture pixel per unit; a flare sits on
// each end.
TEST_F(LaserFlashTest, RayRunsAlongItsHeadingWithAFlareAtEachEnd) {
    const float angle = 0.5f;
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EffectLaser laser(30, 40, 0, 200, angle, index);
        auto* ray = static_cast<Quad*>(laser.skin);
        EXPECT_TRUE(laser.bOwnsSkin);
        EXPECT_FLOAT_EQ(ray->width, 200);
        EXPECT_FLOAT_EQ(ray->height, kBand);
        const Vertex* v = ray->vertexBuffer.vertices.get();
        const Vec3 start = Vec3(v[0].x, 0, 0).transform(laser.xform);
        const Vec3 end = Vec3(v[1].x, 0, 0).transform(laser.xform);
        EXPECT_NEAR(start.x, 30, 1e-3f);
        EXPECT_NEAR(start.y, 40, 1e-3f);
        EXPECT_NEAR(end.x, 30 + 200 * std::cos(angle), 1e-3f);
        EXPECT_NEAR(end.y, 40 + 200 * std::sin(angle), 1e-3f);
        const Texture* texture = ray->pTexture;
        EXPECT_EQ(texture, textures.resources.find("laser", true));
        EXPECT_FLOAT_EQ(v[0].v * float(texture->uvHeight), kBand * float(index));
        EXPECT_FLOAT_EQ(v[2].v * float(texture->uvHeight), kBand * float(index + 1));
        EXPECT_FLOAT_EQ((v[1].u - v[0].u) * float(texture->uvWidth), 200);
        EXPECT_FLOAT_EQ(laser._startFlare.get()->position.x, 30);
        EXPECT_FLOAT_EQ(laser._endFlare.get()->position.x, end.x);
        EXPECT_FLOAT_EQ(laser._endFlare.get()->position.y, end.y);
        EXPECT_EQ(laser._startFlare.get()->skin, textures.resources.find("flareSmall:2", true));
        EXPECT_EQ(laser._endFlare.get()->color.toWord(), kWhiteWord);
    }
}

TEST_F(LaserFlashTest, GreenZapHasItsOwnTextureAndGreenFlares) {
    EffectLaserGreen zap(0, 0, 0, 150, 1.0f, 0);
    EXPECT_EQ(static_cast<Quad*>(zap.skin)->pTexture, textures.resources.find("laserGreen", true));
    EXPECT_EQ(zap.color.toWord(), kWhiteWord);
    ASSERT_EQ(zap.countChildren(), 2);
    for (const Renderable* flare : {zap._startFlare.get(), zap._endFlare.get()}) {
        EXPECT_EQ(flare->skin, textures.resources.find("flareSmall:0", true));
        EXPECT_EQ(flare->color.toWord(), UColor(0, 255, 0, 255).toWord());
    }
}

}  // namespace
