/*
 * Exercises how a drawable turns position, rotation, scale and skin into a transform, a bounding
 * circle, culling and picking, and how quads and vertex buffers size, colour and count their
 * vertices. The fixture's EngineScope sets up the global JEX, whose frame statistics and debug
 * level the tests read directly. A typical test assigns fields, calls set() or setScale() to bring
 * the derived values up to date, and only then checks them. Counters keep adding up within a test,
 * so loops reset them or compare with a value taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "core/PropertyContainer.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/MosaicSkin.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "input/PointerEventManager.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"

namespace {

// A drawable with an owned untextured quad of the given size.
Renderable* makeDrawable(float width, float height) {
    Renderable* drawable = new Renderable();
    Quad* quad = new Quad();
    quad->setSize(width, height);
    // With the flag set the quad belongs to the drawable, so no test deletes it. The drawable
    // itself goes out as a raw pointer: one test wraps it in a unique_ptr, the others add it to a
    // Context.
    drawable->bOwnsSkin = true;
    drawable->set(quad, nullptr, nullptr, nullptr);
    return drawable;
}

// A skin that records the engine's debug level while it is drawn.
class LevelProbeSkin : public Skin {
public:
    // The level has to be caught during the draw, because the drawable has put the old value back
    // by the time its draw() returns.
    void draw(Renderable*) override { seenLevel = JEX->debugLevel; }
    // -1 is none of the expected levels, so a skin that was not drawn at all fails the comparison.
    int seenLevel = -1;
};

class DrawableTest : public ::testing::Test {
protected:
    int stat(FrameStat s) const { return JEX->_frameStats[s]; }

    // GoogleTest builds a new fixture for each test, so no engine state carries over from one test
    // to the next.
    EngineScope engine;
};

// A new drawable holds the identity matrix and frame -1. The first set(), even with four null
// arguments, stamps the current frame 0 and counts one update.
TEST_F(DrawableTest, NewDrawableHasNoTransformUntilItsFirstUpdate) {
    Renderable drawable;
    EXPECT_EQ(drawable.lastUpdateFrame, -1);
    EXPECT_EQ(drawable.boundsRadius, 0.0f);
    EXPECT_EQ(drawable.color.toWord(), kWhiteWord);
    // Indices 0, 5, 10 and 15, the multiples of 5, form the diagonal of the 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(drawable.xform[i], i % 5 == 0 ? 1.0f : 0.0f);
    drawable.set(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(drawable.lastUpdateFrame, 0);
    EXPECT_EQ(stat(STAT_UPDATE_VISUALS), 1);
}

// setScale() leaves scale.z alone, and the matrix takes scale.x for the depth axis too: with z at
// 3 and a scale of 2, xform[10] becomes 2 and not 3.
TEST_F(DrawableTest, ScaleUsesItsXComponentAsDepthFactor) {
    Renderable drawable;
    drawable.scale.z = 3.0f;
    drawable.setScale(2.0f);
    EXPECT_FLOAT_EQ(drawable.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(drawable.scale.z, 3.0f);
    EXPECT_FLOAT_EQ(drawable.xform[0], 2.0f);
    EXPECT_FLOAT_EQ(drawable.xform[5], 2.0f);
    EXPECT_FLOAT_EQ(drawable.xform[10], 2.0f);
}

// The radius is half the diagonal of the skin times the scale: 10 x 4 gives sqrt(5 * 5 + 2 * 2) =
// sqrt(29), and scale 2 doubles it. Rotation and origin move the centre but leave the radius as it
// is.
TEST_F(DrawableTest, BoundingCircleFollowsRotationScaleAndOrigin) {
    struct Case {
        float rotation, scale, originX;
        float centreX, radius;
    };
    const Case cases[] = {
        {kHalfPi, 1.0f, 0.0f, 100.0f, std::sqrt(29.0f)},
        {kHalfPi, 2.0f, 0.0f, 100.0f, 2 * std::sqrt(29.0f)},
        // The origin 5 units right of the centre puts the centre 5 units
        // left of the position, turned by the rotation to below it.
        {kHalfPi, 1.0f, 5.0f, 100.0f, std::sqrt(29.0f)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Renderable> drawable(makeDrawable(10, 4));
        drawable->skin->origin.x = c.originX;
        drawable->rotation.z = c.rotation;
        drawable->scale = Vec3(c.scale, c.scale, 1.0f);
        const Vec3 position(100, 0, 0);
        // The fields assigned above take effect only here. Null arguments keep the present skin
        // and rotation, while the transform and the circle are computed anew.
        drawable->set(nullptr, &position, nullptr, nullptr);
        EXPECT_NEAR(drawable->boundsCenter.x, c.centreX, 1e-4);
        // A quarter turn carries the offset (-5, 0) to (0, -5), so the expected y is simply minus
        // the origin. A case with another angle would need an expected y of its own.
        EXPECT_NEAR(drawable->boundsCenter.y, -c.originX, 1e-4);
        EXPECT_NEAR(drawable->boundsRadius, c.radius, 1e-4);
    }
}

// The positions straddle a view edge at x = 400: at 414 the circle still reaches back to 399.86,
// at 415 only to 400.86. With the doubled radius the same happens between 428 (399.72) and 429
// (400.72).
TEST_F(DrawableTest, CullingTestsTheCirclesSquareAgainstTheCamerasView) {
    struct Case {
        float x, scale;
        bool bHidden;
        // A culled drawable is still counted as a renderable but not as a visible one; a hidden
        // drawable is counted as neither.
        int counted, visible;
    };
    // A 20 x 20 skin has radius sqrt(200) = 14.14 at scale 1, 28.28 at 2.
    const Case cases[] = {
        {0, 1, false, 1, 1},   {414, 1, false, 1, 1}, {415, 1, false, 1, 0},
        {428, 2, false, 1, 1}, {429, 2, false, 1, 0}, {0, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " scale " << c.scale);
        Context context;
        Renderable* drawable = makeDrawable(20, 20);
        // The turn shows that the radius decides and not the skin's outline: a box around the
        // turned skin would reach only about 12.5 units and would already miss the edge at 414.
        drawable->rotation.z = 0.3f;
        drawable->bHidden = c.bHidden;
        drawable->setScale(c.scale);
        const Vec3 position(c.x, 0, 0);
        drawable->set(nullptr, &position, nullptr, nullptr);
        context.addChild(drawable);
        // Cleared after the drawable is set up, so that the two counters hold the result of this
        // one draw.
        JEX->_frameStats[STAT_RENDERABLES] = JEX->_frameStats[STAT_VISIBLE_RENDERABLES] = 0;
        context.draw();
        EXPECT_EQ(stat(STAT_RENDERABLES), c.counted);
        EXPECT_EQ(stat(STAT_VISIBLE_RENDERABLES), c.visible);
    }
}

// While the debug lock is open, draw() raises the level for the skin by 0x50 for the hovered
// object and 0x08 for the focused one, 0x58 for both. With the lock closed, hover and focus change
// nothing.
TEST_F(DrawableTest, OpenDebugLockMarksTheHoveredAndFocusedObject) {
    struct Case {
        bool bLocked, bHovered, bFocused;
        int seen;
    };
    const Case cases[] = {{true, true, true, 0},
                          {false, false, false, 0},
                          {false, true, false, 0x50},
                          {false, false, true, 0x08},
                          {false, true, true, 0x58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bLocked << c.bHovered << c.bFocused);
        PointerEventManager manager;
        LevelProbeSkin skin;
        Renderable drawable;
        drawable.skin = &skin;
        // Declared last and so destroyed first: the service is taken out while the manager still
        // exists, and the drawable goes before the skin it points to.
        InstalledService installed(JEX->_pointerEventManager, manager);
        JEX->bDebugLocked = c.bLocked;
        JEX->debugLevel = 0;
        if (c.bHovered) manager._hover.set(&drawable);
        if (c.bFocused) manager._focus.set(&drawable);
        drawable.draw();
        EXPECT_EQ(skin.seenLevel, c.seen);
        EXPECT_EQ(JEX->debugLevel, 0);
    }
}

TEST_F(DrawableTest, PickingFindsPointsOnTheRotatedScaledSkin) {
    Context context;
    Renderable* drawable = makeDrawable(20, 10);
    // Has to be set before setScale() and set(), because those calls compute the inverse matrix
    // along with the transform, and picking needs the inverse.
    drawable->bHasInvXform = true;
    drawable->setScale(2.0f);
    const Vec3 position(100, 50, 0);
    const Vec3 turned(0, 0, kHalfPi);
    drawable->set(nullptr, &position, &turned, nullptr);
    context.addChild(drawable);
    // The 40 x 20 picture stands upright: x from 90 to 110, y from 30 to 70.
    struct Case {
        float x, y;
        bool bOn;
    };
    const Case cases[] = {{100, 65, true}, {100, 75, false}, {108, 50, true}, {112, 50, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(drawable->isPointOnSkin(c.x, c.y, 0), c.bOn) << c.x << "," << c.y;
        // hitTestPointer() takes no point; it reads the mouse position of the context the drawable
        // was added to.
        context._mouseWorld = Vec3(c.x, c.y, 0);
        EXPECT_EQ(drawable->hitTestPointer(), c.bOn) << c.x << "," << c.y;
    }
    // The way back through the transform: (100, 70) less the position is (0, 20), turned back it
    // is (20, 0), and divided by the scale 2 it is (10, 0), the middle of the quad's right edge.
    const Vec3 local = drawable->world2local(Vec3(100, 70, 0));
    EXPECT_NEAR(local.x, 10.0f, 1e-4);
    EXPECT_NEAR(local.y, 0.0f, 1e-4);
    drawable->bHasInvXform = false;
    // The centre of the skin would be a certain hit, so only the cleared flag can make this fail.
    // The hit test answers false here, whereas world2local() is fatal without the flag.
    context._mouseWorld = Vec3(100, 50, 0);
    EXPECT_FALSE(drawable->hitTestPointer());
}

// Both tests use a strict "less than". Sensitivity shrinks only the circle of its own object and
// only for collide(): with 0.5 the limit is 10 * 0.5 + 10 = 15, so 14 collides and 15 does not,
// while boundsIntersecting() keeps the full limit of 20.
TEST_F(DrawableTest, CircleTestsTreatTouchingAsApart) {
    struct Case {
        float distance, sensitivity;
        bool bCollide, bIntersect;
    };
    const Case cases[] = {{20, 1, false, false},
                          {19.9f, 1, true, true},
                          {14, 0.5f, true, true},
                          {15, 0.5f, false, true}};
    for (const Case& c : cases) {
        Renderable a;
        Renderable b;
        a.boundsRadius = b.boundsRadius = 10;
        a.collisionSensitivity = c.sensitivity;
        const Vec3 at(c.distance, 0, 0);
        // Neither object has a skin, so set() moves the circle of b and keeps the radius assigned
        // above.
        b.set(nullptr, &at, nullptr, nullptr);
        const int before = stat(STAT_COLLISIONS);
        EXPECT_EQ(a.collide(&b), c.bCollide) << c.distance;
        EXPECT_EQ(a.boundsIntersecting(&b), c.bIntersect) << c.distance;
        // The two calls above together add a single collision to the statistics.
        EXPECT_EQ(stat(STAT_COLLISIONS), before + 1);
        EXPECT_EQ(a.isPointInsideCollisionBounds(c.distance / 2, 0, 0),
                  c.distance / 2 < 10 * c.sensitivity);
    }
}

TEST_F(DrawableTest, InverseIsRequiredAndMustExist) {
    Renderable drawable;
    EXPECT_FATAL(drawable.world2local(Vec3()), "bHasInvXform");
    drawable.bHasInvXform = true;
    // With the flag set, setScale() inverts the matrix at once, and a matrix with scale 0 has no
    // inverse.
    EXPECT_FATAL(drawable.setScale(0.0f), "Matrix inversion failed.");
    // A drawable that skips the visibility test cannot be asked about its bounds either: the query
    // is fatal and does not return false.
    drawable.bSkipVisibility = true;
    EXPECT_FATAL(drawable.isPointInsideBounds(0, 0, 0), "bSkipVisibility");
}

// A skin the drawable owns is left out of its property tree, while a borrowed one is appended as
// the last property.
TEST_F(DrawableTest, PlacementIsDeclaredAndTheSkinOnlyWhenBorrowed) {
    struct Case {
        bool bOwnsSkin;
        std::vector<UString> names;
    };
    const std::vector<UString> placement = {
        "objectUID", "StateBase", "collisionSensitivity", "position", "rotation", "scale", "color"};
    std::vector<UString> borrowed = placement;
    borrowed.push_back("pSkin");
    for (const Case& c : {Case{false, borrowed}, Case{true, placement}}) {
        Renderable drawable;
        drawable.bOwnsSkin = c.bOwnsSkin;
        std::unique_ptr<PropertyContainer> tree = drawable.buildPropertyTree();
        std::vector<UString> names;
        // Walks the top level only, so a group such as StateBase contributes its own name and not
        // those of its fields.
        for (BasicLink* p = tree->_firstChild; p; p = p->_next) {
            names.push_back(static_cast<Property*>(p)->name);
        }
        EXPECT_EQ(names, c.names);
    }
}

// The buffer remembers the last colour it wrote and skips an equal one unless the second argument
// forces the write.
TEST_F(DrawableTest, VertexColourIsRewrittenOnlyWhenItChanges) {
    VertexBuffer buffer(4);
    buffer.setColour(0xFF0000FF, true);
    EXPECT_EQ(stat(STAT_VBUFFER_WRITES), 1);
    // Changes one vertex without the buffer noticing; if the next call did write, this value would
    // be gone.
    buffer.vertices[3].setColour(0x12345678);
    buffer.setColour(0xFF0000FF, false);
    EXPECT_EQ(stat(STAT_VBUFFER_WRITES), 1);
    EXPECT_EQ(buffer.vertices[3].colour(), 0x12345678u);
    buffer.setColour(0xFF00FF00, false);
    EXPECT_EQ(stat(STAT_VBUFFER_WRITES), 2);
    EXPECT_EQ(buffer.vertices[3].colour(), 0xFF00FF00u);
    const Vertex* kept = buffer.vertices.get();
    // Resizing to the present size must keep the allocation, so pointers into the vertices stay
    // valid.
    buffer.resize(4);
    EXPECT_EQ(buffer.vertices.get(), kept);
}

TEST_F(DrawableTest, DrawCountsTheVerticesOfItsRange) {
    struct Case {
        int size, first, count, counted;
    };
    // A count of -1 stands for everything from the first vertex to the end: 10 - 2 = 8. An empty
    // buffer counts 0 and is no error.
    const Case cases[] = {{10, 2, -1, 8}, {10, 0, 4, 4}, {0, 0, -1, 0}};
    for (const Case& c : cases) {
        VertexBuffer buffer(c.size);
        JEX->_frameStats[STAT_VERTICES] = 0;
        buffer.draw(nullptr, PRIMITIVE_TRIANGLE_STRIP, c.first, c.count);
        EXPECT_EQ(stat(STAT_VERTICES), c.counted);
    }
    VertexBuffer buffer(3);
    EXPECT_FATAL(buffer.draw(nullptr, 6, 0, -1), "Unknown primitive type 6");
}

// Codes are laid out like the digits of a numeric keypad, 7 being the top left corner: half of 20
// x 10 gives (-10, 5). Both 5 and 0 select the centre, and a code off the keypad, such as 12,
// leaves the origin alone.
TEST_F(DrawableTest, OriginAnchorsFollowTheKeypad) {
    struct Case {
        int code;
        float x, y;
    };
    const Case cases[] = {{7, -10, 5}, {5, 0, 0}, {0, 0, 0}, {1, -10, -5}, {3, 10, -5}, {12, 1, 1}};
    for (const Case& c : cases) {
        Quad quad;
        quad.setSize(20, 10);
        // Differs from every anchor's result, so an ignored code can be told from one that sets
        // the centre.
        quad.origin = Vec3(1, 1, 0);
        quad.setOriginAnchor(c.code);
        EXPECT_FLOAT_EQ(quad.origin.x, c.x) << c.code;
        EXPECT_FLOAT_EQ(quad.origin.y, c.y) << c.code;
    }
    Quad quad;
    quad.setSize(20, 10);
    // The range is half open: the left and lower edges belong to the quad, the right and upper
    // edges do not.
    EXPECT_TRUE(quad.isPointInside(-10, -5));
    EXPECT_FALSE(quad.isPointInside(10, 0));
    EXPECT_FALSE(quad.isPointInside(0, 5));
}

TEST_F(DrawableTest, QuadsFitTheirTextureRectangle) {
    Texture texture(256, 256, 0);
    Quad quad;
    quad.pTexture = &texture;
    // Covers half the texture each way, 0.75 - 0.25 and 0.5 - 0, hence 128 of 256 texels. The
    // second pair runs from high to low, and the height still has to come out positive.
    quad.uvRect = UVRect{0.25f, 0.5f, 0.75f, 0.0f};
    quad.fitToTexture();
    EXPECT_FLOAT_EQ(quad.width, 128);
    EXPECT_FLOAT_EQ(quad.height, 128);
    Quad strip;
    strip.pTexture = &texture;
    // Texture coordinates now follow from the vertex positions less the offset, divided by the
    // texture size: the left edge gives -50 - 10 = -60 and the right edge 50 - 10 = 40. Flag and
    // offset are set before setSize(), which fills in the vertices.
    strip.bPositionUV = true;
    strip.uvOffset = Vec3(10, 0, 0);
    strip.setSize(100, 20);
    EXPECT_FLOAT_EQ(strip.vertexBuffer.vertices[0].u, -60 / 256.0f);
    EXPECT_FLOAT_EQ(strip.vertexBuffer.vertices[1].u, 40 / 256.0f);
}

}  // namespace
