/*
 * Drives the shared cutscene base without a script: its three narrator lines, the bubbles beside a
 * speaker, the camera moves and the log of actions. Each test gets a fresh scene and calls its
 * methods directly. Where time matters, a SceneRunner is started on the scene first and then
 * advances it by one fixed step per frame. The camera tests use steps of half a second, so the
 * place of the eye can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "blend/BlenderCamera.h"
#include "cutscenes/ContextCutscene.h"
#include "hud/AnimatedText.h"
#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "shell/ScreenFader.h"
#include "support/FatalReport.h"
#include "support/SceneFixture.h"

namespace {

class CutsceneBaseTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_unique<ContextCutscene>();
    }
    void TearDown() override {
        // The scene has to go before the fixture takes down what it was built on.
        scene.reset();
        SceneFixture::TearDown();
    }

    // The letters line k (1 to 3) shows.
    int lettersOn(int k) const { return scene->_narratorLines[k - 1].get()->countChildren(); }

    std::unique_ptr<ContextCutscene> scene;
};

TEST_F(CutsceneBaseTest, SayPutsTheLastPieceOnTheBottomLine) {
    const struct {
        const char* text;
        int first;
        int lines[3];  // letters on lines 1, 2, 3; 9 is the untouched old text
    } cases[] = {
        {"aa", 0, {2, 9, 9}},        {"aa|bbb", 0, {3, 2, 9}}, {"a|bb|ccc", 0, {3, 2, 1}},
        {"aa|", 0, {0, 2, 9}},       {"|", 0, {0, 0, 9}},      {"", 0, {0, 9, 9}},
        {"a||ccc", 0, {3, 0, 1}},    {"aa|bbb", 3, {9, 3, 2}}, {"aa", 2, {9, 2, 9}},
        {"a|bb|ccc", -1, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= 3; ++k) scene->narratorHelper("ooooooooo", 3.0, k);
        scene->say(c.text, 3.0, c.first);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(c.lines[k - 1], lettersOn(k)) << c.text << " line " << k;
    }
}

TEST_F(CutsceneBaseTest, APieceOutsideTheThreeLinesIsFatal) {
    EXPECT_FATAL(scene->say("a|b|c|d", 3.0, 0), "Unknown messenger.");
    EXPECT_FATAL(scene->say("a|b", 3.0, 1), "Unknown messenger.");
    EXPECT_FATAL(scene->say("a", 3.0, 4), "Unknown messenger.");
    EXPECT_FATAL(scene->narratorHelper("a", 3.0, 0), "Unknown messenger.");
}

TEST_F(CutsceneBaseTest, NarratorLinesStackUpFromNearTheBottomEdge) {
    const float step = float(large->_maxHeight + 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(-270.0f + float(k) * step, scene->_narratorLines[k].get()->_y);
        EXPECT_EQ(0.0f, scene->_narratorLines[k].get()->_x);
        EXPECT_FALSE(scene->_narratorLines[k].get()->bAutoRemove);
    }
}

TEST_F(CutsceneBaseTest, BubblesSitBesideTheSpeakerAndBeep) {
    Renderable speaker;
    speaker.position = Vec3(100.0f, 50.0f, 3.0f);
    scene->speechBubble("Hi", 2.0, false);
    EXPECT_EQ(0, scene->_bubbleLayer.get()->countChildren()) << "no speaker, no bubble";

    scene->_speaker.set(&speaker);
    scene->speechBubble("Hi", 2.0, false);
    scene->speechBubble("Hi", 2.0, true);
    ASSERT_EQ(2, scene->_bubbleLayer.get()->countChildren());
    // The children stand in the order they were made, so the first is the unflipped bubble.
    auto* right = static_cast<SpeechBubble*>(scene->_bubbleLayer.get()->_firstChild);
    auto* left = static_cast<SpeechBubble*>(right->_next);
    // A bubble stands 20 beside and 20 above the speaker at the same depth: x is 100 + 20, or 100
    // - 20 when flipped, and y is 50 + 20.
    EXPECT_EQ(Vec3(120.0f, 70.0f, 3.0f), right->position);
    EXPECT_EQ(1.0f, right->scale.x);
    EXPECT_EQ(Vec3(80.0f, 70.0f, 3.0f), left->position);
    EXPECT_EQ(-1.0f, left->scale.x);
    EXPECT_EQ(0, left->_variant);
    // The bubble stays where it was put when the speaker moves on.
    speaker.position = Vec3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Vec3(80.0f, 70.0f, 3.0f), left->position);
}

TEST_F(CutsceneBaseTest, CameraMovesKeepTheDepthAndAJumpCancelsThem) {
    BlenderCamera* camera = scene->blenderCamera();
    EXPECT_EQ(Vec3(0.0f, 0.0f, -400.0f), camera->_eye);
    SceneRunner runner(engine(), 0.5, 1);
    runner.start(*scene);
    scene->startCameraMove(200.0f, 100.0f, 2.0, 0);
    runner.frame(*scene);
    // Half a second is a quarter of the two-second move: 200 / 4 and 100 / 4.
    EXPECT_NEAR(50.0f, camera->_eye.x, 1e-3f);
    EXPECT_NEAR(25.0f, camera->_eye.y, 1e-3f);
    EXPECT_EQ(-400.0f, camera->_eye.z);

    scene->setCameraPosition(-300.0f, 10.0f);
    EXPECT_EQ(nullptr, camera->_firstChild) << "the pending move is released";
    runner.frame(*scene);
    EXPECT_EQ(Vec3(-300.0f, 10.0f, -400.0f), camera->_eye);

    // Two moves started in one tick chain: the second blends from wherever
    // the first has got to, and the first goes once the second arrives.
    scene->startCameraMove(-100.0f, 10.0f, 1.0, 0);
    scene->startCameraMove(-100.0f, 210.0f, 1.0, 0);
    runner.frame(*scene);
    // After half a second the first move has brought x to -200, and the second is halfway from
    // there to -100, at -150. For y it is halfway from 10 to 210.
    EXPECT_NEAR(-150.0f, camera->_eye.x, 1e-3f);
    EXPECT_NEAR(110.0f, camera->_eye.y, 1e-3f);
    runner.frame(*scene);
    EXPECT_EQ(Vec3(-100.0f, 210.0f, -400.0f), camera->_eye);
    EXPECT_EQ(1, camera->countChildren());
}

TEST_F(CutsceneBaseTest, TheNarratorLinesStayPutWhileTheSceneCameraMoves) {
    SceneRunner runner(engine(), 0.5, 1);
    runner.start(*scene);
    scene->startCameraMove(500.0f, -300.0f, 1.0, 0);
    runner.frame(*scene);
    // The second half-second frame completes the one-second move.
    runner.frame(*scene);
    EXPECT_EQ(Vec3(500.0f, -300.0f, -400.0f), scene->blenderCamera()->_eye);
    EXPECT_EQ(Vec3(0.0f, 0.0f, -400.0f), scene->_textLayer.get()->_camera->_eye);
}

TEST_F(CutsceneBaseTest, TheActionLogStampsEachActionWithTheSceneTime) {
    SceneRunner runner(engine(), 0.25, 1);
    runner.start(*scene);
    runner.frame(*scene);
    // These calls follow a single frame of 0.25 s, so all three are stamped 0.250.
    scene->narrate(TEXT_CUTSCENEINTRO1X1, 3.0);
    scene->fadeOut();
    scene->finish();
    EXPECT_EQ("0.250 say 919 3.00\n0.250 fade out\n0.250 finished\n", runner.text());
    EXPECT_EQ(1.0f, global->_contextManager->_screenFader->_target);
    EXPECT_TRUE(scene->bFinished);
}

}  // namespace
