/*
 * Checks how a camera maps between the screen and the world, and how a context keeps its own time
 * and passes ticks on. Each test sets up an EngineScope before its cameras and contexts, as the
 * code under test works with the engine behind JEX. The context tests write a frame length into
 * the engine's timer, tick the context and read the step it derived, often through probes that log
 * what reached them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "support/EngineScope.h"
#include "support/FatalReport.h"

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4);
    EXPECT_NEAR(v.y, y, 1e-4);
    EXPECT_NEAR(v.z, z, 1e-4);
}

// With the eye 400 in front of depth 0, one logical pixel is one world unit and the middle of the
// 800 by 600 screen is the origin, so screen (0, 0) becomes (-400, -300).
TEST(Camera, DefaultViewMapsLogicalPixelsToTheWorldAndBack) {
    EngineScope engine;
    Camera camera;
    expectVec(camera._eye, 0, 0, -400);
    struct Case {
        float sx, sy, wx, wy;
    };
    const Case cases[] = {{400, 300, 0, 0}, {0, 0, -400, -300}, {800, 600, 400, 300}};
    for (const Case& c : cases) {
        expectVec(camera.screenToWorld(c.sx, c.sy, 0), c.wx, c.wy, 0);
        expectVec(camera.worldToScreen(c.wx, c.wy, 0), c.sx, c.sy, 0);
    }
    EXPECT_FLOAT_EQ(camera.getDepthScale(0), 1.0f);
    // Depth 400 lies 800 from the eye, twice as far as depth 0, so the scale is 2.
    EXPECT_FLOAT_EQ(camera.getDepthScale(400), 2.0f);
}

TEST(Camera, VisibleRectangleGrowsWithDepth) {
    EngineScope engine;
    Camera camera;
    const ViewRect atZero = camera.getVisibleRect(0);
    // Here top is the larger y, 300, whereas screenToWorld gives -300 for screen row 0.
    EXPECT_FLOAT_EQ(atZero.left, -400);
    EXPECT_FLOAT_EQ(atZero.top, 300);
    EXPECT_FLOAT_EQ(atZero.right, 400);
    EXPECT_FLOAT_EQ(atZero.bottom, -300);
    const ViewRect far = camera.getVisibleRect(400);
    EXPECT_FLOAT_EQ(far.left, -800);
    EXPECT_FLOAT_EQ(far.top, 600);
}

// The fraction is cut off toward zero: -10.7 becomes -10 and -3.9 becomes -3, where rounding down
// would give -11 and -4.
TEST(Camera, AppliedEyeSitsOnWholePixels) {
    EngineScope engine;
    Camera camera;
    camera._eye = Vec3(10.7f, -10.7f, -400);
    camera._target = Vec3(-3.9f, 2.2f, 5);
    camera.tick(0, 0);
    expectVec(camera._appliedEye, 10, -10, -400);
    expectVec(camera._appliedTarget, -3, 2, 5);
}

// Records the times it is ticked with and the context current meanwhile.
// Makes the engine's last frame last the given seconds.
void setFrameLength(Jex& jex, double seconds) {
    jex._frameTimer._prevTick = 0.0;
    jex._frameTimer._lastTick = seconds;
}

// The three lists grow together, so one index picks the time, the step and the context of the same
// tick.
class Probe : public JexBase {
public:
    void tick(double t, double dt) override {
        times.push_back(t);
        steps.push_back(dt);
        current.push_back(JEX->_currentContext);
    }
    std::vector<double> times;
    std::vector<double> steps;
    std::vector<Context*> current;
};

TEST(Context, StepIsClampedAndScaledByTheContextsTimeScale) {
    struct Case {
        double frame, timeScale, step;
    };
    // The clamp to 0.5 comes before the scale: a frame of 2.0 at scale 0.5 gives 0.25, whereas
    // scaling first would give 1.0 and then 0.5.
    const Case cases[] = {{2.0, 1.0, 0.5}, {2.0, 0.5, 0.25}, {0.1, 1.0, 0.1}, {0.1, 0.0, 0.0}};
    for (const Case& c : cases) {
        EngineScope engine;
        setFrameLength(engine.engine(), c.frame);
        Context context;
        context._timeScale = c.timeScale;
        Probe* child = new Probe();
        context.addChild(child);
        // The zeros passed in have no part in the result; the step comes from the engine's frame
        // timer.
        context.tick(0, 0);
        context.tick(0, 0);
        EXPECT_DOUBLE_EQ(context._dt, c.step);
        EXPECT_DOUBLE_EQ(context._time, 2 * c.step);
        ASSERT_EQ(child->steps.size(), 2u);
        EXPECT_DOUBLE_EQ(child->steps[1], c.step);
        EXPECT_EQ(child->current[0], &context);
        EXPECT_EQ(JEX->_currentContext, nullptr);
    }
}

// The search starts at the object itself, so a context finds itself, and goes up through the
// parents. An object with no context on that way ends in a fatal error, not a null result.
TEST(Context, ObjectsFindTheNearestContextAboveThem) {
    EngineScope engine;
    Context outer;
    auto* plain = new JexBase();
    auto* inner = new Context();
    auto* leaf = new JexBase();
    outer.addChild(plain);
    outer.addChild(inner);
    inner->addChild(leaf);
    EXPECT_EQ(leaf->findContext(), inner);
    EXPECT_EQ(inner->findContext(), inner);
    EXPECT_EQ(plain->findContext(), &outer);
    JexBase loose;
    EXPECT_FATAL(loose.findContext(),
                 "Error: Could not find any Context object\\.\n Function: findContext\\(\\)");
}

// The time runs 0.5, 1.0, 1.5. At 1.0 it only equals the duration, so the context finishes on the
// third tick.
TEST(Context, FinishesOnlyOnceItsTimeExceedsTheDuration) {
    EngineScope engine;
    setFrameLength(engine.engine(), 0.5);
    Context context;
    context._duration = 1.0;
    context.tick(0, 0);
    context.tick(0, 0);
    EXPECT_FALSE(context.bFinished);
    context.tick(0, 0);
    EXPECT_TRUE(context.bFinished);
}

TEST(Context, BackgroundTicksWithThePreviousTimeAndForegroundWithTheNew) {
    EngineScope engine;
    setFrameLength(engine.engine(), 0.25);
    Context context;
    Probe background;
    Probe foreground;
    context._background.set(&background);
    context._foreground.set(&foreground);
    context.tick(0, 0);
    context.tick(0, 0);
    EXPECT_EQ(background.times, (std::vector<double>{0.0, 0.25}));
    EXPECT_EQ(foreground.times, (std::vector<double>{0.25, 0.5}));
    // The background is ticked while the context is not the current one, unlike the children.
    EXPECT_EQ(background.current[0], nullptr);
}

TEST(Context, PointsMoveBetweenContextsThroughTheScreen) {
    EngineScope engine;
    Context menu;
    Context scene;
    scene._camera->_eye = Vec3(100, 50, -400);
    scene._camera->_target = Vec3(100, 50, 0);
    // The tick brings the moved eye and target into the applied ones. The point the scene's camera
    // looks at then falls on the middle of the screen, which is the origin for the menu's default
    // camera.
    scene._camera->tick(0, 0);
    expectVec(menu.transformFrom(&scene, Vec3(100, 50, 0)), 0, 0, 0);
}

}  // namespace
