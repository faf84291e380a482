#include <gtest/gtest.h>

#include "cutscenes/CutsceneArrivingAtSol.h"
#include "cutscenes/CutsceneMeanwhile4.h"
#include "cutscenes/CutsceneTheEnd.h"
#include "cutscenes/PropSpaceship.h"
#include "support/SceneFixture.h"

namespace {

// A sixty-fourth of a second: scene times stay exact in the logs.
constexpr double kStep = 1.0 / 64;

using CutsceneStoryTest = SceneFixture;

TEST_F(CutsceneStoryTest, ArrivingAtSolPlaysItsTimeline) {
    CutsceneArrivingAtSol scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    EXPECT_EQ(R"(0.000 music musicTheme
5.000 thrust 0.25
5.000 camera move -600.0 0.0 8.00 5
13.000 say 872 3.00
17.000 say 873 4.00
22.000 say 874 3.00
27.000 fade out
27.000 music fades 1.00
29.000 finished
)",
              runner.text());
}

// The ship waits out of view, jumps to the right edge at 1 s, glides in and
// keeps the place of its last gliding tick.
TEST_F(CutsceneStoryTest, ArrivingAtSolGlidesTheShipInFromTheRight) {
    CutsceneArrivingAtSol scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 1.0 - kStep);
    EXPECT_EQ(Vec3(1200.0f, 0.0f, 0.0f), scene._ship->position);
    runner.playTo(scene, 1.0);
    EXPECT_NEAR(480.0f, scene._ship->position.x, 0.01f);
    runner.playTo(scene, 20.0);
    EXPECT_NEAR(200.0f, scene._ship->position.x, 0.05f);
}

TEST_F(CutsceneStoryTest, MeanwhileFourPlaysItsTimeline) {
    CutsceneMeanwhile4 scene;
    EXPECT_EQ(Vec3(), scene._sign->position) << "placed by the first tick";
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    EXPECT_EQ(R"(0.000 music musicYolk
10.000 say 992 3.00
14.000 say 993 3.00
18.000 say 994 4.00
23.000 say 995 3.00
27.000 say 996 3.00
31.000 say 997 3.00
35.000 say 998 3.00
40.000 say 999 3.00
45.000 fade out
45.000 music fades 1.00
47.000 finished
)",
              runner.text());
    EXPECT_NEAR(-960.0f, scene._sign->position.x, 1e-3f);
}

TEST_F(CutsceneStoryTest, TheEndPlaysItsTimeline) {
    CutsceneTheEnd scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 300.0);
    EXPECT_EQ(R"(0.000 music musicTheme
2.000 presented
6.000 title logo
18.000 credits
187.000 fade out
187.000 music fades 1.00
189.000 finished
)",
              runner.text());
}

}  // namespace
