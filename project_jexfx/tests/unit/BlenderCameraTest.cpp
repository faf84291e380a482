/*
 * Tests a camera that moves through TimedCamera waypoints and rolls when shaken. The waypoints are
 * queued as the camera's children; each postTick advances them by the given step, and the
 * resulting eye is compared with positions worked out by hand. The last two tests check that a
 * ContextBlender comes with such a camera and moves it from its own tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "blend/BlenderCamera.h"
#include "blend/ContextBlender.h"
#include "blend/TimedCamera.h"
#include "core/RuntimeClassManager.h"
#include "support/EngineScope.h"

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-3);
    EXPECT_NEAR(v.y, y, 1e-3);
    EXPECT_NEAR(v.z, z, 1e-3);
}

// The caller gets a raw pointer and hands it to a camera with addLast. The camera drops a waypoint
// once a later one has taken over, so a kept pointer is good only while its waypoint is still in
// the list.
TimedCamera* waypoint(float x, float y, float z, double duration, int curve, double delay) {
    auto* w = new TimedCamera();
    w->_eye = Vec3(x, y, z);
    w->_duration = duration;
    w->_curve = curve;
    w->_delay = delay;
    return w;
}

class BlenderCameraTest : public testing::Test {
protected:
    EngineScope engine;
    BlenderCamera camera;
};

TEST_F(BlenderCameraTest, RestsWithTheTargetFollowingWithoutWaypoints) {
    expectVec(camera._restPosition, 0, 0, -400);
    camera._restPosition = Vec3(12.5f, -3.25f, -300);
    // Only x and y of the target follow the eye; its z keeps the 7 set here.
    camera._target.z = 7;
    camera.postTick(0, 0.1);
    expectVec(camera._eye, 12.5f, -3.25f, -300);
    expectVec(camera._target, 12.5f, -3.25f, 7);
    // Not cut to whole units.
    expectVec(camera._appliedEye, 12.5f, -3.25f, -300);
}

TEST_F(BlenderCameraTest, DelayedWaypointThenLinearMove) {
    TimedCamera* w = waypoint(100, 0, -400, 2.0, 0, 1.0);
    camera.addLast(w);
    struct Step {
        double dt;
        float x;
    };
    // The delay counts down over two frames; the frame after it the move starts.
    const Step steps[] = {{0.5, 0}, {0.5, 0}, {0.5, 25}, {0.5, 50}, {1.0, 100}, {1.0, 100}};
    // With the delay of 1.0 used up, 0.5 of 2.0 seconds gives x = 25, 1.0 gives 50 and 2.0 gives
    // 100; the sixth step changes nothing.
    for (const Step& s : steps) {
        camera.postTick(0, s.dt);
        expectVec(camera._eye, s.x, 0, -400);
    }
    EXPECT_DOUBLE_EQ(w->_elapsed, 2.0) << "arrived waypoints stop counting";
    EXPECT_EQ(camera.countChildren(), 1) << "the last waypoint holds the view";
}

TEST_F(BlenderCameraTest, ChainedWaypointsReleaseTheEarlierOneOnArrival) {
    TimedCamera* a = waypoint(100, 0, -400, 1.0, 0, 0.0);
    TimedCamera* b = waypoint(100, 200, -400, 1.0, 0, 0.0);
    camera.addLast(a);
    camera.addLast(b);
    camera.postTick(0, 0.5);
    // A halfway gives (50, 0); B blends halfway from there toward (100, 200).
    expectVec(camera._eye, 75, 100, -400);
    EXPECT_EQ(camera.countChildren(), 2);
    camera.postTick(0, 0.5);
    expectVec(camera._eye, 100, 200, -400);
    EXPECT_EQ(camera.countChildren(), 1);
    EXPECT_EQ(camera._firstChild, b);
}

TEST_F(BlenderCameraTest, WaypointWithoutDurationArrivesAtOnce) {
    camera.addLast(waypoint(40, 0, -400, 0.0, 0, 0.0));
    // Duration and step are both 0, so a plain elapsed / duration would be 0 / 0; the waypoint has
    // to count as arrived instead.
    camera.postTick(0, 0.0);
    expectVec(camera._eye, 40, 0, -400);
}

TEST_F(BlenderCameraTest, ShakeRollsWithADecayingAmplitude) {
    camera.shake(0.05, 1.5);
    const double dt = 0.1;
    for (int frame = 1; frame <= 15; ++frame) {
        camera.postTick(0, dt);
        const double time = frame * dt;
        // At frame 5 the time is 0.5 and the amplitude (1.5 - 0.5) * 0.05 = 0.05; times cos(16),
        // about -0.958, the roll is about -0.048.
        EXPECT_NEAR(camera._roll, std::cos(32 * time) * (1.5 - time) * 0.05, 1e-5) << frame;
        EXPECT_LE(std::fabs(camera._roll), (1.5 - time) * 0.05 + 1e-6);
    }
    // Fifteen steps of 0.1 use up the 1.5 seconds, and the roll must then be exactly 0, so no tilt
    // is left behind.
    EXPECT_EQ(camera._roll, 0.0f);
    camera._roll = 0.25f;
    camera.postTick(0, dt);
    EXPECT_EQ(camera._roll, 0.25f) << "a finished shake no longer touches the roll";
}

TEST_F(BlenderCameraTest, ASecondShakeRestartsAndAnEmptyShakeDoesNothing) {
    camera.shake(0.05, 1.5);
    camera.postTick(0, 0.5);
    camera.shake(0.1, 1.0);
    camera.postTick(0, 0.25);
    // Time counts from the second shake: 0.25 of its 1.0 seconds have passed, which leaves 0.75 of
    // the amplitude 0.1.
    EXPECT_NEAR(camera._roll, std::cos(32 * 0.25) * 0.75 * 0.1, 1e-5);
    camera._roll = 0.5f;
    // The second shake still has 0.75 seconds to run here. A shake of no duration replaces it, so
    // the roll planted above stays.
    camera.shake(0.1, 0.0);
    camera.postTick(0, 0.25);
    EXPECT_EQ(camera._roll, 0.5f);
}

TEST(ContextBlender, IsCreatedByNameWithABlendingCamera) {
    EngineScope engine;
    RuntimeClass* found =
        RuntimeClassManager::getInstance()->findByHash(RuntimeClass::nameHash("ContextBlender"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->isKindOf(&Context::classInfo));
    std::unique_ptr<BasicLink> made(static_cast<BasicLink*>(found->create()));
    auto* context = static_cast<ContextBlender*>(made.get());
    ASSERT_NE(context->blenderCamera(), nullptr);
    // The camera reports the class record of a plain Camera, so that record cannot tell the two
    // apart.
    EXPECT_EQ(context->_camera->getClass(), &Camera::classInfo);
    context->blenderCamera()->addLast(waypoint(10, 0, -400, 1.0, 0, 0.0));
    context->blenderCamera()->shake(0.1, 1.0);
}

TEST(ContextBlender, MovesItsCameraAfterItsContentsWithItsOwnTimeStep) {
    EngineScope engine;
    engine.engine()._frameTimer._prevTick = 0.0;
    engine.engine()._frameTimer._lastTick = 0.5;
    ContextBlender context;
    context._timeScale = 0.5;
    context.blenderCamera()->addLast(waypoint(100, 0, -400, 1.0, 0, 0.0));
    // The arguments are 0, yet the camera moves: the frame timer gives 0.5 - 0.0 = 0.5 seconds,
    // the time scale halves it to 0.25, and a quarter of the way to 100 is 25.
    context.tick(0, 0);
    expectVec(context._camera->_eye, 25, 0, -400);
    expectVec(context._camera->_appliedEye, 25, 0, -400);
}

}  // namespace
