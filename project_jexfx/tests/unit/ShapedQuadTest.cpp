/*
 * Checks the quads that build their own vertices: bent, swelling and tapering strips, closed rings
 * and horizontally cut parts. Each takes its texture from one shared 100 x 20 source, is given a
 * shape, and has its vertices compared with positions worked out by hand or by formula. Strips and
 * rings store their vertices in pairs, with pair i at indices 2i and 2i + 1, and the tests rely on
 * that order throughout. The bend tests also check the maps between straight and bent coordinates,
 * including those that answer for an earlier shape.
 */
#include <cmath>

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "gfx/Renderable.h"
#include "shapes/CurvedQuadStrip.h"
#include "shapes/PartialQuad.h"
#include "shapes/RingQuad.h"
#include "shapes/TaperQuadStrip.h"
#include "shapes/WaveQuadStrip.h"
#include "support/EffectsTest.h"

namespace {

// Wide enough for the expected positions below, which are written with three decimals.
constexpr float kTolerance = 0.002f;

struct Point {
    float x, y;
};

// Only x and y are compared; a wrong z passes unnoticed.
void expectAt(const Vertex& v, Point p) {
    EXPECT_NEAR(v.x, p.x, kTolerance);
    EXPECT_NEAR(v.y, p.y, kTolerance);
}

void expectAt(const Vec3& v, Point p) {
    EXPECT_NEAR(v.x, p.x, kTolerance);
    EXPECT_NEAR(v.y, p.y, kTolerance);
}

class ShapedQuadTest : public EffectsTest {
protected:
    void SetUp() override { source = EffectTextures::skinOf(textures.add("beam", 100, 20, 1), 0); }

    // A strip of five stations over the 100 x 20 source.
    void makeStrip(int pairs = 5) {
        // The order matters: the strip takes its size and texture from the source and its number
        // of stations from _pairs, and resetStrip then lays out the vertices from both.
        strip.copyTextureFrom(*source);
        strip._pairs = pairs;
        strip.resetStrip();
    }

    Quad* source = nullptr;
    CurvedQuadStrip strip;
};

TEST_F(ShapedQuadTest, StraightStripRunsFromTheRightEndToTheLeftEnd) {
    makeStrip();
    ASSERT_EQ(strip.vertexBuffer.vertexCount, 10);
    EXPECT_FLOAT_EQ(strip._halfWidth, 50.0f);
    EXPECT_FLOAT_EQ(strip._halfHeight, 10.0f);
    const UVRect& uv = source->uvRect;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float t = float(i) / 4;
        const Vertex& upper = strip.vertexBuffer.vertices[2 * i];
        const Vertex& lower = strip.vertexBuffer.vertices[2 * i + 1];
        expectAt(upper, {50 - 100 * t, 10});
        expectAt(lower, {50 - 100 * t, -10});
        // Station 0 sits at the right end, so u starts at uRight and runs back to uLeft as x falls
        // from 50 to -50.
        EXPECT_FLOAT_EQ(upper.u, uv.uRight + t * (uv.uLeft - uv.uRight));
        EXPECT_FLOAT_EQ(lower.u, upper.u);
        EXPECT_FLOAT_EQ(upper.v, uv.vTop);
        EXPECT_FLOAT_EQ(lower.v, uv.vBottom);
        EXPECT_EQ(upper.colour(), kWhiteWord);
        EXPECT_EQ(upper.z, 0.0f);
    }
}

// Stations of a 100 x 20 strip bent by plus and minus π: a half circle
// around (-50, ±W/π) whose right end lies 2W/π above (below) the left end.
TEST_F(ShapedQuadTest, StripBentByPiIsAHalfCircleWithTheInnerEdgeTowardsTheBend) {
    struct Case {
        float bend;
        Point upper[5];
        Point lower[5];
    };
    // The left end stays put and the radius is 100/π = 31.831. For +π the upper edge is the inner
    // one, with radius 21.831, and the lower edge has 41.831. Station 1 stands at 135 degrees, so
    // its upper point is -50 + 21.831 · 0.7071 = -34.563 and 31.831 + 15.437 = 47.268. For -π the
    // two edges swap radii.
    const Case cases[] = {
        {kPi,
         {{-50, 53.662f}, {-34.563f, 47.268f}, {-28.169f, 31.831f}, {-34.563f, 16.394f}, {-50, 10}},
         {{-50, 73.662f}, {-20.421f, 61.410f}, {-8.169f, 31.831f}, {-20.421f, 2.252f}, {-50, -10}}},
        {-kPi,
         {{-50, -73.662f},
          {-20.421f, -61.410f},
          {-8.169f, -31.831f},
          {-20.421f, -2.252f},
          {-50, 10}},
         {{-50, -53.662f},
          {-34.563f, -47.268f},
          {-28.169f, -31.831f},
          {-34.563f, -16.394f},
          {-50, -10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bend);
        makeStrip();
        strip.setBend(c.bend);
        // The radius carries the sign of the bend, so it is negative for -π.
        EXPECT_NEAR(strip._radius, 100 / c.bend, kTolerance);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const Vertex& upper = strip.vertexBuffer.vertices[2 * i];
            const Vertex& lower = strip.vertexBuffer.vertices[2 * i + 1];
            expectAt(upper, c.upper[i]);
            expectAt(lower, c.lower[i]);
            // The bend map and its inverse agree with the laid-out stations.
            const Point straightUpper{50.0f - 25.0f * float(i), 10.0f};
            const Point straightLower{50.0f - 25.0f * float(i), -10.0f};
            expectAt(strip.skinToLocal(Vec3(straightUpper.x, 10, 0)), c.upper[i]);
            expectAt(strip.localToSkin(Vec3(upper.x, upper.y, 0)), straightUpper);
            expectAt(strip.localToSkin(Vec3(lower.x, lower.y, 0)), straightLower);
        }
    }
}

TEST_F(ShapedQuadTest, HalfSizeReachesTheTipOfAHalfCircle) {
    makeStrip();
    // No bend has been set here, yet the result is the extent at a bend of π: 10 + 200/π = 73.662
    // is the height of the right end's outer corner in that half circle.
    expectAt(strip.getHalfSize(), {-50, 10 + 200 / kPi});
}

TEST_F(ShapedQuadTest, TinyBendsCountAsStraightAndAnUnchangedBendRewritesNothing) {
    makeStrip();
    const int before = writes();
    // Both values are treated as a bend of exactly 0, so going from one to the other is no change
    // either and the vertices are left alone.
    strip.setBend(0.0005f);
    strip.setBend(0.0008f);
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(strip._bend, 0.0f);
    const Vec3 p(12, 3, 4);
    // With no bend the map returns its input.
    expectAt(strip.skinToLocal(p), {12, 3});
    strip.setBend(1.0f);
    // Repeating the current bend must not write again, which is why two calls add only one write.
    strip.setBend(1.0f);
    EXPECT_EQ(writes(), before + 1);
}

TEST_F(ShapedQuadTest, SpareMapsKeepTheShapeBeforeTheFirstBendOfTheFrame) {
    makeStrip();
    // The frame number decides when the earlier shape is saved: the first bend of a frame stores
    // it, and later bends in the same frame leave it untouched.
    JEX->_frameCount = 10;
    strip.setBend(0.5f);
    strip.setBend(1.0f);
    EXPECT_EQ(strip._prevBend, 0.0f);
    const Vec3 point(20, 5, 0);
    // The saved shape is the straight one, so the point maps to itself although the strip is now
    // bent by 1.
    expectAt(strip.localToSkinSpare(point), {20, 5});
    JEX->_frameCount = 11;
    strip.setBend(1.5f);
    // The last bend of frame 10 is what gets saved, not its first one of 0.5; the saved radius is
    // 100 / 1 = 100.
    EXPECT_EQ(strip._prevBend, 1.0f);
    EXPECT_FLOAT_EQ(strip._prevRadius, 100.0f);
    const Vec3 bentBefore = strip.skinToLocalSpare(point);
    // Going out and back through the saved shape must return the starting point, which shows that
    // both spare maps use the same bend.
    expectAt(strip.localToSkinSpare(bentBefore), {20, 5});
    // In a later frame with no bend change the current shape answers.
    JEX->_frameCount = 12;
    const Vec3 bentNow = strip.skinToLocal(point);
    // Mixing the current map with the spare inverse works only if the saved shape is ignored once
    // its frame is over.
    expectAt(strip.localToSkinSpare(bentNow), {20, 5});
}

TEST_F(ShapedQuadTest, TwoStationsBendAsOneTrapezoid) {
    makeStrip(2);
    ASSERT_EQ(strip.vertexBuffer.vertexCount, 4);
    strip.setBend(kPi);
    // These are the end stations of the five-station half circle. Fewer stations leave the ends
    // where they are and only make the outline between them coarser.
    expectAt(strip.vertexBuffer.vertices[0], {-50, 53.662f});
    expectAt(strip.vertexBuffer.vertices[1], {-50, 73.662f});
    expectAt(strip.vertexBuffer.vertices[2], {-50, 10});
    expectAt(strip.vertexBuffer.vertices[3], {-50, -10});
}

TEST_F(ShapedQuadTest, StripsDrawEveryVertexAsOneStrip) {
    makeStrip(8);
    Renderable drawable;
    drawable.bSkipVisibility = true;
    drawable.color = UColor(10, 20, 30, 40);
    drawable.set(&strip, nullptr, nullptr, nullptr);
    drawable.draw();
    EXPECT_EQ(vertices(), 16);
    // Index 15 is the last vertex, so the colour has reached the whole strip.
    EXPECT_EQ(strip.vertexBuffer.vertices[15].colour(), drawable.color.toWord());
}

// Half-thickness per station t = i/7 of a 70-unit strip.
TEST_F(ShapedQuadTest, WaveSwellsInTheMiddleAndTaperNarrowsTowardsOneEnd) {
    WaveQuadStrip wave;
    wave.copyTextureFrom(*source);
    // The arguments are the length, the thickness at both ends and the thickness in the middle.
    wave.setShape(70, 10, 30);
    TaperQuadStrip taper;
    taper.copyTextureFrom(*source);
    // The second argument is the thickness at the left end and the third that at the right end,
    // where station 0 lies.
    taper.setShape(70, 30, 10);
    for (Quad* strip : {static_cast<Quad*>(&wave), static_cast<Quad*>(&taper)}) {
        ASSERT_EQ(strip->vertexBuffer.vertexCount, 16);
        EXPECT_FLOAT_EQ(strip->width, 70.0f);
        // The height is the larger thickness asked for, not the extent of the vertices. With eight
        // stations none lies at t = 0.5, so the wave's thickest pairs, stations 3 and 4, reach a
        // half-thickness of only about 14.75.
        EXPECT_FLOAT_EQ(strip->height, 30.0f);
    }
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const float t = float(i) / 7;
        const float x = 35 - 70 * t;
        const float waveHalf = 5 + 10 * std::sin(kPi * t);
        // At the right end t is 0 and the half-thickness 5; at the left end it is 15.
        const float taperHalf = 5 + 10 * t;
        expectAt(wave.vertexBuffer.vertices[2 * i], {x, waveHalf});
        expectAt(wave.vertexBuffer.vertices[2 * i + 1], {x, -waveHalf});
        expectAt(taper.vertexBuffer.vertices[2 * i], {x, taperHalf});
        expectAt(taper.vertexBuffer.vertices[2 * i + 1], {x, -taperHalf});
        EXPECT_FLOAT_EQ(wave.vertexBuffer.vertices[2 * i].v, source->uvRect.vTop);
        EXPECT_FLOAT_EQ(taper.vertexBuffer.vertices[2 * i + 1].v, source->uvRect.vBottom);
    }
}

TEST_F(ShapedQuadTest, EqualWidthsGiveARectangleAndPixelModeScrollsTheTexture) {
    TaperQuadStrip taper;
    taper.copyTextureFrom(*source);
    // The mode and the offset are set before setShape, so that the coordinates it lays out already
    // include them.
    taper.bPositionUV = true;
    taper.uvOffset.x = 10;
    taper.setShape(70, 12, 12);
    const float textureWidth = float(source->pTexture->uvWidth);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Vertex& upper = taper.vertexBuffer.vertices[2 * i];
        const Vertex& lower = taper.vertexBuffer.vertices[2 * i + 1];
        EXPECT_FLOAT_EQ(upper.y, 6.0f);
        EXPECT_FLOAT_EQ(lower.y, -6.0f);
        // In this mode u follows the position and no longer the source's rect. The right end at x
        // = 35 gets 25 / textureWidth, and the left end at -35 gets -45 / textureWidth, which is
        // below zero.
        EXPECT_FLOAT_EQ(upper.u, (upper.x - 10) / textureWidth);
        EXPECT_FLOAT_EQ(lower.u, upper.u);
    }
    EXPECT_FLOAT_EQ(taper.height, 12.0f);
}

TEST_F(ShapedQuadTest, RingClosesOnItsFirstPairAndRunsTheTextureAroundIt) {
    RingQuad ring(4);
    // The second argument is the value u reaches after one full turn.
    ring.copyTextureFrom(*source, 2.0f);
    // Four segments need five pairs: the closing pair shares its position with the first but needs
    // its own u, 2 instead of 0.
    ASSERT_EQ(ring.vertexBuffer.vertexCount, 10);
    // Until radii are set, every vertex stays at the centre.
    for (int i = 0; i < 10; ++i) expectAt(ring.vertexBuffer.vertices[i], {0, 0});
    ring.setRadii(10, 20);
    EXPECT_FLOAT_EQ(ring.width, 40.0f);
    EXPECT_FLOAT_EQ(ring.height, 40.0f);
    const Point inner[5] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    const Point outer[5] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}, {20, 0}};
    const float us[5] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        expectAt(ring.vertexBuffer.vertices[2 * i], inner[i]);
        expectAt(ring.vertexBuffer.vertices[2 * i + 1], outer[i]);
        EXPECT_FLOAT_EQ(ring.vertexBuffer.vertices[2 * i].u, us[i]);
        EXPECT_FLOAT_EQ(ring.vertexBuffer.vertices[2 * i + 1].u, us[i]);
        EXPECT_FLOAT_EQ(ring.vertexBuffer.vertices[2 * i].v, source->uvRect.vTop);
        EXPECT_FLOAT_EQ(ring.vertexBuffer.vertices[2 * i + 1].v, source->uvRect.vBottom);
    }
}

TEST_F(ShapedQuadTest, RingOfManySegmentsIsAClosedDiscWithoutInnerRadius) {
    RingQuad ring(32);
    ring.copyTextureFrom(*source, 1.5f);
    ring.setRadii(0, 30);
    ASSERT_EQ(ring.vertexBuffer.vertexCount, 66);
    const Vertex* v = ring.vertexBuffer.vertices.get();
    EXPECT_FLOAT_EQ(v[64].u, 1.5f);
    EXPECT_FLOAT_EQ(v[65].x, v[1].x);
    // This comparison allows almost no difference near zero, so the closing pair has to repeat the
    // first pair's position; computing it again from sin(2π) would leave too large a rounding
    // error.
    EXPECT_FLOAT_EQ(v[65].y, v[1].y);
    for (int i = 0; i <= 32; ++i) expectAt(v[2 * i], {0, 0});
    // Vertex 17 is the outer one of pair 8, a quarter of the way round (8 of 32 segments).
    expectAt(v[17], {0, 30});
}

// Cuts of a 100-unit source whose left edge is at -50 and right edge at +50.
TEST_F(ShapedQuadTest, PartialQuadCutsTheSourceHorizontally) {
    PartialQuad part;
    part.setSource(source);
    EXPECT_FLOAT_EQ(part.origin.x, 50.0f);
    EXPECT_FLOAT_EQ(part.origin.y, 0.0f);
    const float ul = source->uvRect.uLeft;
    const float ur = source->uvRect.uRight;
    struct Case {
        float cutLeft, cutRight;
        float left, right;  // edge positions
        float shareLeft, shareRight;
    };
    // Each cut is limited to between 0 and 100 by itself, not against the other. Cuts of 250 and
    // 180 both become 100, which puts the left edge at 50 and the right at -50, a mirrored quad,
    // while negative cuts leave the source whole.
    const Case cases[] = {
        {0, 0, -50, 50, 0, 0},         {25, 0, -25, 50, 0.25f, 0}, {0, 30, -50, 20, 0, 0.3f},
        {40, 40, -10, 10, 0.4f, 0.4f}, {100, 0, 50, 50, 1, 0},     {250, 180, 50, -50, 1, 1},
        {-10, -5, -50, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutLeft << ", " << c.cutRight);
        // One quad serves all cases, so every range has to be measured from the full source and
        // not from the previous cut.
        part.setRange(c.cutLeft, c.cutRight);
        const Vertex* v = part.vertexBuffer.vertices.get();
        // Vertices 0 and 2 form the left edge, 1 and 3 the right one.
        for (int i : {0, 2}) {
            EXPECT_NEAR(v[i].x, c.left, kTolerance);
            EXPECT_NEAR(v[i].u, ul + c.shareLeft * (ur - ul), 1e-6f);
        }
        for (int i : {1, 3}) {
            EXPECT_NEAR(v[i].x, c.right, kTolerance);
            EXPECT_NEAR(v[i].u, ur + c.shareRight * (ul - ur), 1e-6f);
        }
        EXPECT_FLOAT_EQ(v[0].y, 10.0f);
        EXPECT_FLOAT_EQ(v[3].y, -10.0f);
    }
}

}  // namespace
