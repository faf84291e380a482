#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/MathConstants.h"
#include "effects/BeamQuad.h"
#include "effects/EffectLightning.h"
#include "effects/EffectPlasma.h"
#include "gfx/Colours.h"
#include "gfx/Texture.h"
#include "support/EffectsTest.h"
#include "support/GameEffectResources.h"

namespace {

// The made beam textures are 128 x 32 with one skin.
constexpr float kSkinWidth = 128.0f;
constexpr float kSkinHeight = 32.0f;

class BeamEffectsTest : public EffectsTest {
protected:
    static const Vertex& vertex(const Renderable& beam, int i) {
        return beam.skin->vertexBuffer.vertices[i];
    }
    static float halfWidth(const Renderable& beam, int k) {
        return (vertex(beam, 2 * k).y - vertex(beam, 2 * k + 1).y) / 2;
    }
    static std::vector<Vertex> verticesOf(const Renderable& beam) {
        const VertexBuffer& buffer = beam.skin->vertexBuffer;
        return std::vector<Vertex>(buffer.vertices.get(),
                                   buffer.vertices.get() + buffer.vertexCount);
    }
    static bool same(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v)
                return false;
        }
        return true;
    }
    // The next value of rand, which the generator then gives again.
    static int peekRand(unsigned seed) {
        std::srand(seed);
        const int next = std::rand();
        std::srand(seed);
        return next;
    }

    GameEffectResources resources{textures};
};

TEST_F(BeamEffectsTest, BothBeamsAreStripsOfTwoVerticesPerPointNeverCulled) {
    EffectLightning lightning;
    EffectPlasma plasma;
    const Texture* smooth = static_cast<Texture*>(textures.resources.find("plasmaSmooth", true));
    for (const EffectBeamBase* beam :
         {static_cast<EffectBeamBase*>(&lightning), static_cast<EffectBeamBase*>(&plasma)}) {
        EXPECT_TRUE(beam->bSkipVisibility);
        EXPECT_TRUE(beam->bOwnsSkin);
        EXPECT_FALSE(beam->bHidden);
        EXPECT_EQ(beam->color.toWord(), kWhiteWord);
    }
    EXPECT_EQ(lightning.skin->vertexBuffer.vertexCount, 14);
    EXPECT_EQ(plasma.skin->vertexBuffer.vertexCount, 32);
    EXPECT_EQ(static_cast<BeamQuad*>(plasma.skin)->pTexture, smooth);
    const UVRect& uv = EffectTextures::skinOf(const_cast<Texture*>(smooth), 0)->uvRect;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(vertex(plasma, i).v, i % 2 ? uv.vBottom : uv.vTop);
}

// A length of one skin width gives a bulge of 1: half-widths of a quarter
// of the skin's height at the ends and half of it in the middle.
TEST_F(BeamEffectsTest, OneSkinWidthBulgesFromAQuarterToAHalfOfTheSkinHeight) {
    EffectLightning lightning;
    lightning.setBeam(kSkinWidth, 0, false);
    lightning.tick(0, 0.01);
    EXPECT_FLOAT_EQ(lightning._bulge, 1.0f);
    EXPECT_FLOAT_EQ(halfWidth(lightning, 0), kSkinHeight / 4);
    EXPECT_FLOAT_EQ(halfWidth(lightning, 3), kSkinHeight / 2);
    EXPECT_FLOAT_EQ(halfWidth(lightning, 6), kSkinHeight / 4);
    EffectPlasma plasma;
    plasma.setBeam(kSkinWidth, 0, false);
    plasma.tick(0, 0.01);
    EXPECT_FLOAT_EQ(plasma._bulge, 1.0f);
    EXPECT_FLOAT_EQ(halfWidth(plasma, 0), kSkinHeight / 4);
    EXPECT_FLOAT_EQ(halfWidth(plasma, 15), kSkinHeight / 4);
    EXPECT_GT(halfWidth(plasma, 7), 0.49f * kSkinHeight);
    // Three skin widths bulge twice as much.
    plasma.setBeam(3 * kSkinWidth, 0, false);
    EXPECT_FLOAT_EQ(plasma._bulge, 2.0f);
}

// The bend pushes the middle of the bolt length/8 across the beam, to local
// −y for a bend of 1; the arch keeps both ends on the axis.
TEST_F(BeamEffectsTest, LightningBendsItsMiddleAnEighthOfItsLength) {
    struct Case {
        float length, bend, middleY;
    };
    const Case cases[] = {{400, 1, -50}, {400, -1, 50}, {240, 0.5f, -15}, {400, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bend " << c.bend);
        EffectLightning lightning;
        lightning.setBeam(c.length, c.bend, true);
        EXPECT_FLOAT_EQ(lightning._points[3].baseY, c.middleY);
        EXPECT_NEAR(lightning._points[1].baseY, c.middleY * 0.5f, 1e-4f);
        for (int k : {0, 6}) {
            EXPECT_EQ(lightning._points[k].baseY, 0.0f);
            EXPECT_EQ(lightning._points[k].amplitude, 0.0f);
        }
        EXPECT_FLOAT_EQ(lightning._points[0].baseX, c.length / 2);
        EXPECT_FLOAT_EQ(lightning._points[6].baseX, -c.length / 2);
        // Wobbles of a quarter to a half of length/14 in the middle.
        EXPECT_GE(lightning._points[3].amplitude, c.length / 7 * 0.5f * 0.25f);
        EXPECT_LT(lightning._points[3].amplitude, c.length / 7 * 0.5f * 0.5f);
    }
}

// The strip starts at the sprite's position and runs its length along the
// turned +x axis; the texture repeats once per skin width.
TEST_F(BeamEffectsTest, BeamRunsFromThePositionAlongItsHeading) {
    EffectPlasma plasma;
    plasma.setBeam(300, 0, false);
    const Vec3 at(10, 20, 0);
    const Vec3 turn(0, 0, kPi / 2);
    plasma.set(nullptr, &at, &turn, nullptr);
    plasma.tick(0, 0);
    const Vec3 near = Vec3(vertex(plasma, 30).x, 0, 0).transform(plasma.xform);
    const Vec3 far = Vec3(vertex(plasma, 0).x, 0, 0).transform(plasma.xform);
    EXPECT_NEAR(near.x, 10, 1e-3f);
    EXPECT_NEAR(near.y, 20, 1e-3f);
    EXPECT_NEAR(far.x, 10, 1e-3f);
    EXPECT_NEAR(far.y, 320, 1e-3f);
    const UVRect& uv = EffectTextures::skinOf(
                           static_cast<Texture*>(textures.resources.find("plasmaSmooth", true)), 0)
                           ->uvRect;
    EXPECT_FLOAT_EQ(plasma._points[15].baseU - plasma._points[0].baseU,
                    (uv.uRight - uv.uLeft) * 300 / kSkinWidth);
}

TEST_F(BeamEffectsTest, BeamOfUnchangedLengthIsBuiltOnce) {
    EffectLightning lightning;
    lightning.setBeam(600, 0, false);
    const std::vector<Vertex> built = verticesOf(lightning);
    const float amplitude = lightning._points[2].amplitude;
    // An unbent bolt of the same length draws no random number.
    const int next = peekRand(3);
    lightning.setBeam(600, 0, false);
    EXPECT_EQ(std::rand(), next);
    EXPECT_TRUE(same(verticesOf(lightning), built));
    // A bend rebuilds it with fresh wobbles.
    std::srand(99);
    lightning.setBeam(600, 0.25f, true);
    EXPECT_NE(lightning._points[2].amplitude, amplitude);

    // Locking the plasma on swaps its texture and leaves the vertices.
    EffectPlasma plasma;
    plasma.setBeam(600, 0, false);
    const std::vector<Vertex> wave = verticesOf(plasma);
    plasma.setBeam(600, 0.7f, true);
    EXPECT_EQ(static_cast<BeamQuad*>(plasma.skin)->pTexture,
              textures.resources.find("plasmaNoise", true));
    EXPECT_TRUE(same(verticesOf(plasma), wave));
    plasma.setBeam(600, 0, false);
    EXPECT_EQ(static_cast<BeamQuad*>(plasma.skin)->pTexture,
              textures.resources.find("plasmaSmooth", true));
}

// The middle points circle on their wobbles, the ends stay put, and every
// vertex takes the same random u offset, counted as one buffer write.
TEST_F(BeamEffectsTest, LightningTickWobblesTheMiddleAndFlickersTheTexture) {
    EffectLightning lightning;
    lightning.setBeam(420, 0, false);
    const float phase = lightning._points[3].phase + 0.05f * lightning._points[3].angularSpeed;
    const int writes0 = writes();
    lightning.tick(7, 0.05);
    EXPECT_EQ(writes() - writes0, 1);
    const BeamPoint& middle = lightning._points[3];
    EXPECT_FLOAT_EQ(middle.phase, phase);
    EXPECT_NEAR(vertex(lightning, 6).x, middle.baseX + std::cos(phase) * middle.amplitude, 1e-3f);
    EXPECT_NEAR(vertex(lightning, 6).y - halfWidth(lightning, 3),
                middle.baseY + std::sin(phase) * middle.amplitude, 1e-3f);
    EXPECT_FLOAT_EQ(vertex(lightning, 0).x, 210);
    EXPECT_FLOAT_EQ(vertex(lightning, 13).x, -210);
    const float offset = vertex(lightning, 0).u - lightning._points[0].baseU;
    EXPECT_GE(offset, 0.0f);
    EXPECT_LT(offset, 1.0f);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(vertex(lightning, 2 * k).u - lightning._points[k].baseU, offset, 1e-5f);
        EXPECT_NEAR(vertex(lightning, 2 * k + 1).u - lightning._points[k].baseU, offset, 1e-5f);
        EXPECT_GE(std::fabs(lightning._points[k].angularSpeed), kTwoPi);
        EXPECT_LT(std::fabs(lightning._points[k].angularSpeed), 50.266f);
    }
}

// The plasma is one sine wave along the beam, travelling at 2 Hz; its
// texture scrolls two lengths per second with the screen clock.
TEST_F(BeamEffectsTest, PlasmaTickTravelsItsWaveAndScrollsWithTheClock) {
    EffectPlasma plasma;
    plasma.setBeam(320, 0, false);
    plasma.tick(0.3, 0.125);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const BeamPoint& point = plasma._points[k];
        const float phase = float(k) / 15 * kTwoPi + 0.125f * (4 * kPi);
        EXPECT_NEAR(point.phase, phase, 1e-4f);
        EXPECT_NEAR(point.amplitude, 320 * std::sin(kPi * float(k) / 15) / 16, 1e-3f);
        const float middle = (vertex(plasma, 2 * k).y + vertex(plasma, 2 * k + 1).y) / 2;
        EXPECT_NEAR(middle, std::sin(phase) * point.amplitude, 1e-3f);
        EXPECT_NEAR(vertex(plasma, 2 * k).u, point.baseU + 0.6f, 1e-5f);
    }
    EXPECT_EQ(plasma._points[0].amplitude, 0.0f);
    EXPECT_EQ(plasma._points[15].amplitude, 0.0f);
}

TEST_F(BeamEffectsTest, HiddenBeamStandsStillAndDrawsNoRandomNumber) {
    EffectLightning lightning;
    lightning.setBeam(400, 0, false);
    lightning.tick(0, 0.02);
    lightning.bHidden = true;
    const std::vector<Vertex> before = verticesOf(lightning);
    const float phase = lightning._points[2].phase;
    const int next = peekRand(5);
    const int writes0 = writes();
    lightning.tick(0, 0.02);
    EXPECT_EQ(std::rand(), next);
    EXPECT_EQ(writes(), writes0);
    EXPECT_EQ(lightning._points[2].phase, phase);
    EXPECT_TRUE(same(verticesOf(lightning), before));
}

}  // namespace
