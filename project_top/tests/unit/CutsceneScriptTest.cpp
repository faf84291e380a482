/*
 * Plays the intro cutscenes and the star map and checks them in two ways. The timeline tests hand
 * a new scene to playUntilDone and compare the runner's whole log with the expected text. The
 * others call start, stop the scene at chosen times with playTo or single frames, and look at its
 * ship, props and camera. Most use the fixture's small step; a few take long steps on purpose, so
 * that several actions fall into one tick and their order shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "blend/BlenderCamera.h"
#include "core/MathConstants.h"
#include "cutscenes/CutsceneGalaxy.h"
#include "cutscenes/CutsceneIntro1.h"
#include "cutscenes/CutsceneIntro2.h"
#include "cutscenes/CutsceneIntro3.h"
#include "cutscenes/CutsceneIntro4.h"
#include "cutscenes/CutsceneIntro5.h"
#include "cutscenes/CutsceneIntro6.h"
#include "cutscenes/CutsceneStarMap.h"
#include "cutscenes/PropBoss.h"
#include "cutscenes/PropFryingPan.h"
#include "cutscenes/PropLadder.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolkBeam.h"
#include "effects/EffectBlackHole.h"
#include "gfx/Quad.h"
#include "gfx/VertexBuffer.h"
#include "language/Language.h"
#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "support/SceneFixture.h"
#include "text/TextBox.h"

namespace {

using CutsceneScriptTest = SceneFixture;

TEST_F(CutsceneScriptTest, TheGalaxyRouteWindsThroughTheTwelveSystemsToHome) {
    CutsceneGalaxy galaxy;
    const BezierPath& route = galaxy._galaxyRoute;
    // evaluateNormalized takes a fraction of the route, from 0 at its first point to 1 at home,
    // while evaluate takes a distance along it.
    EXPECT_EQ(Vec3(312.5f, 234.375f, 0.0f), route.evaluateNormalized(0.0f, nullptr));
    const Vec3 home = route.evaluateNormalized(1.0f, nullptr);
    EXPECT_NEAR(-302.5f, home.x, 1e-3f);
    EXPECT_NEAR(-196.0f, home.y, 1e-3f);
    EXPECT_EQ(route.length, galaxy._systemDistance[12]);
    EXPECT_NEAR(5127.8f, route.length, 0.5f);
    // Systems count from 1, and the twelfth lies at the very end of the route. The distances must
    // match exactly; the places are rounded to one decimal, hence the tolerance of 0.1.
    const struct {
        int system;
        float distance, x, y;
    } systems[] = {{1, 0.0f, 312.5f, 234.4f},       {2, 734.0f, 217.0f, 156.3f},
                   {3, 1095.0f, -46.8f, -26.9f},    {4, 1775.0f, 83.4f, -111.0f},
                   {5, 2120.0f, -186.2f, -85.1f},   {6, 2400.0f, -273.2f, 152.9f},
                   {7, 3000.0f, 0.7f, 161.0f},      {8, 3500.0f, -140.1f, 60.4f},
                   {9, 3940.0f, 281.1f, -30.4f},    {10, 4420.0f, 40.0f, -249.8f},
                   {11, 4720.0f, -193.9f, -238.8f}, {12, route.length, -302.5f, -196.0f}};
    for (const auto& s : systems) {
        EXPECT_EQ(s.distance, galaxy._systemDistance[s.system]) << s.system;
        const Vec3 at = route.evaluate(galaxy._systemDistance[s.system], nullptr);
        EXPECT_NEAR(s.x, at.x, 0.1f) << s.system;
        EXPECT_NEAR(s.y, at.y, 0.1f) << s.system;
    }
}

TEST_F(CutsceneScriptTest, IntroOneNamesTheGalaxyAndPointsAtHome) {
    CutsceneIntro1 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The raw string keeps each space and line break, so the expected lines must start in the
    // first column. The bubble stands 15 to the left of home: -302.5 - 15 = -317.5.
    EXPECT_EQ(R"(0.000 music musicTheme
5.500 say 919 3.00
10.500 say 920 3.00
11.500 bubble 921 at -317.5 -196.0
11.500 sound pop
16.500 fade out
18.500 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroTwoPlaysItsTimeline) {
    CutsceneIntro2 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    // The times are those of the ticks on which the actions ran, and they fit steps of 1/64 s:
    // 0.109 is seven of them. A camera move lists its target, its seconds and the last argument of
    // startCameraMove. The place of the splat comes out of the flight since the eggs appeared at
    // 15.109, so it depends on the step.
    EXPECT_EQ(R"(0.109 camera move 800.0 0.0 60.00 0
1.109 say 922 3.00
5.109 say 923 4.00
10.109 say 924 4.00
15.109 eggs
20.109 splat at -399.5 0.4
44.000 say 925 3.00
52.000 say 926 5.00
55.000 thrust 0.25
60.000 bubble 927 5.00 flipped
65.000 say 928 3.00
66.000 camera move 200.0 0.0 3.00 5
69.000 flare
70.000 camera move 800.0 0.0 3.00 5
73.000 say 929 3.00
77.000 say 930 3.00
81.000 say 931 3.00
84.000 bubble 932 3.00 flipped
87.000 say 933 3.00
90.000 bubble 934 3.00 flipped
92.000 thrust 1.0
96.000 fade out
98.000 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroThreePlaysItsTimeline) {
    CutsceneIntro3 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    // Actions of one tick are logged in the order they ran, so the order of lines with equal
    // times, such as the boss and the eye at 34.250, is part of the check.
    EXPECT_EQ(R"(3.000 camera move -1600.0 0.0 6.00 5
3.000 thrust 0.25
4.000 music fades 0.10
4.000 sound needleScratch
10.000 bubble 935 3.00
10.000 music musicYolk
13.000 eye -30 55
15.000 eye -46 -75
15.750 eye -30 55
17.750 say 936 2.50
20.250 say 937 5.00
20.250 eye 55 57
25.250 say 938 4.00
25.250 eye -30 55
30.250 say 939 3.00
30.250 eye -46 -75
34.250 boss
34.250 eye -30 55
38.250 say 940 3.00
43.250 fade out
45.250 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroFourPlaysItsTimeline) {
    CutsceneIntro4 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    // The five charge beams come one second apart, from 0.5 to 0.9, and the narration at 19.312
    // shares the tick of the last. The time 15.312 stands for 15.3125 s, which is 980 steps of
    // 1/64 s.
    EXPECT_EQ(R"(0.000 music musicYolk
1.000 eye -30 55
3.000 bubble 941 3.00
7.000 bubble 942 3.00
11.000 eye glows
11.000 say 943 3.00
14.000 sound yolkBeamCharge
15.312 charge beam 0.5
16.312 charge beam 0.6
17.312 charge beam 0.7
18.312 charge beam 0.8
19.312 charge beam 0.9
19.312 say 944 2.00
21.312 sound loseClothing
23.312 shield beam
24.312 camera move 600.0 0.0 5.00 5
25.312 say 945 3.00
29.312 black hole
29.312 say 946 3.00
33.312 say 947 3.00
35.312 beam ends
37.312 say 948 3.00
41.312 fade out
41.312 music fades 1.00
43.312 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroFivePlaysItsTimeline) {
    CutsceneIntro5 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    // The bubble stands 15 to the right of the route's first point, 312.5 + 15 = 327.5, whereas
    // the one in intro one stands 15 to the left of home.
    EXPECT_EQ(R"(0.000 music musicTheme
5.000 say 950 3.00
14.000 bubble 951 at 327.5 234.4
14.000 sound pop
20.000 caption 952
20.500 say 953 2.00
24.500 fade out
26.500 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroSixPlaysItsTimeline) {
    CutsceneIntro6 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    // The hole goes at 11 s, just as the five-second camera move that began with the ship at 6 s
    // runs out.
    EXPECT_EQ(R"(3.000 black hole
3.000 hole sound fades in
6.000 ship
6.000 camera move 800.0 0.0 5.00 5
11.000 black hole gone
11.000 say 954 3.00
15.000 say 955 3.00
19.000 bubble 956 2.00
22.000 say 957 2.00
25.000 say 958 3.00
29.000 say 959 4.00
34.000 say 960 4.00
39.000 bubble 961 2.00
41.000 bubble 962 2.00
43.000 bubble 963 2.00
45.000 thrust 1.0
47.000 say 964 3.00
51.000 ship turns
54.000 fade out
54.000 music fades 1.00
56.000 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, TheStarMapFliesToTheNextSystem) {
    // The first argument is the number of systems cleared, so this flight leads from the first
    // system to the second.
    CutsceneStarMap scene(1, ContextCutscene::findMusic("musicTheme"));
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    EXPECT_EQ(R"(0.000 music musicTheme
4.000 flight
14.000 fade out
16.000 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, ALongStepFiresEveryActionItCrossesInOrder) {
    CutsceneIntro2 scene;
    SceneRunner runner(engine(), 10.5, 1);
    runner.playUntilDone(scene, 200.0);
    // Each action carries the time of the tick that crossed it, so those due at 0.109, 1.109,
    // 5.109 and 10.109 all read 10.500, still in script order. The eggs and their splat share the
    // tick at 21.0, which leaves no flight between them, and the splat is logged at the origin.
    EXPECT_EQ(R"(10.500 camera move 800.0 0.0 60.00 0
10.500 say 922 3.00
10.500 say 923 4.00
10.500 say 924 4.00
21.000 eggs
21.000 splat at 0.0 0.0
52.500 say 925 3.00
52.500 say 926 5.00
63.000 thrust 0.25
63.000 bubble 927 5.00 flipped
73.500 say 928 3.00
73.500 camera move 200.0 0.0 3.00 5
73.500 flare
73.500 camera move 800.0 0.0 3.00 5
73.500 say 929 3.00
84.000 say 930 3.00
84.000 say 931 3.00
84.000 bubble 932 3.00 flipped
94.500 say 933 3.00
94.500 bubble 934 3.00 flipped
94.500 thrust 1.0
105.000 fade out
105.000 finished
)",
              runner.text());
}

TEST_F(CutsceneScriptTest, IntroTwosShipTurnsJustShortOfAHalfTurnAndLeaves) {
    CutsceneIntro2 scene;
    EXPECT_EQ(Vec3(-800.0f, 0.0f, -400.0f), scene.blenderCamera()->_eye);
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 20.2);
    // The eggs are gone once the splat at 20.109 has passed, and the scene's handles to them then
    // read as null.
    EXPECT_EQ(nullptr, scene._firstEgg.get());
    EXPECT_EQ(nullptr, scene._secondEgg.get());
    runner.playTo(scene, 92.0);
    // The heading has to stay under a half turn, so the check is strict above and leaves only
    // about 0.01 below pi.
    EXPECT_LT(scene._ship.get()->_shipHeading, kPi);
    EXPECT_GT(scene._ship.get()->_shipHeading, 3.13f);
    runner.playTo(scene, 94.5);
    EXPECT_LT(scene._ship.get()->position.x, 700.0f);
    runner.playUntilDone(scene, 200.0);
    // This end point is met exactly, while the ship of intro three stops a tick short of its own.
    EXPECT_EQ(Vec3(725.0f, -50.0f, 0.0f), scene._ship.get()->position);
}

TEST_F(CutsceneScriptTest, IntroThreesBossStaysInvisibleForASecondThenFliesAtTheShip) {
    CutsceneIntro3 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 0.5);
    EXPECT_EQ(Vec3(0.0f, 0.0f, 0.0f), scene._ship.get()->position);
    runner.playTo(scene, 35.2);
    ASSERT_NE(nullptr, scene._boss.get());
    // The boss was made at 34.250, so at 35.2 s it is still within its first second: it exists,
    // but at scale 0.
    EXPECT_EQ(0.0f, scene._boss.get()->_baseScale);
    runner.playUntilDone(scene, 200.0);
    const Vec3& ship = scene._ship.get()->position;
    // The last tick of the flight came just before 5 s.
    EXPECT_NEAR(-1400.0f, ship.x, 0.1f);
    EXPECT_GT(ship.x, -1400.0f);
    EXPECT_GT(scene._boss.get()->_baseScale, 0.99f);
    // Strictly below 1, because the boss grows with the flight and misses its last instant too.
    EXPECT_LT(scene._boss.get()->_baseScale, 1.0f);
    // The boss ends about 50 to the left of the ship, near x = -1450.
    EXPECT_NEAR(ship.x - 50.0f, scene._boss.get()->_basePosition.x, 1.0f);
}

TEST_F(CutsceneScriptTest, IntroFoursPanIsRaisedThenPushedWithTheShip) {
    CutsceneIntro4 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 21.0);
    // The pan already exists at 21 s, but scale 0 keeps it out of sight until it is raised.
    EXPECT_EQ(0.0f, scene._fryingPan.get()->scale.x);
    runner.playTo(scene, 22.0);
    EXPECT_GT(scene._fryingPan.get()->scale.x, 0.95f);
    EXPECT_LT(scene._fryingPan.get()->scale.x, 1.0f);
    EXPECT_NEAR(125.0f, scene._fryingPan.get()->position.x, 0.5f);
    runner.playTo(scene, 40.5);
    EXPECT_GT(scene._ship.get()->scale.x, 0.0f);
    EXPECT_LT(scene._ship.get()->scale.x, 0.01f);
    EXPECT_NEAR(800.0f, scene._ship.get()->position.x, 0.5f);
}

TEST_F(CutsceneScriptTest, AStepOverTheShieldBeamAndThePushMakesTheBeamFirst) {
    CutsceneIntro4 scene;
    // Thirteen of these steps make 24.5 s. The twelfth tick is at about 22.6 s, so the thirteenth
    // crosses both the shield beam at 23.312 and the push that starts with the camera move at
    // 24.312.
    SceneRunner runner(engine(), 24.5 / 13.0, 1);
    runner.start(scene);
    runner.playTo(scene, 24.4);
    ASSERT_NE(nullptr, scene._shieldBeam.get());
    // The flare at the beam's end must lie exactly on the pan even though the pan was pushed in
    // the same tick; the ship's x beyond 200 shows that the push did run.
    EXPECT_EQ(scene._fryingPan.get()->position, scene._shieldBeam.get()->_endFlare.get()->position);
    EXPECT_GT(scene._ship.get()->position.x, 200.0f);
}

// A server's message may release what a scene holds: its props (the bubble
// layer's children), or its layers and narrator lines (the scene's own
// children). Released once the shield beam stands, the scene plays and draws
// on without them and runs the same script to the same end.
TEST_F(CutsceneScriptTest, IntroFourPlaysToItsEndWithoutWhatWasReleased) {
    // The log of an undisturbed run is the reference. Its scene and runner live in a scope of
    // their own and are gone before the next ones are made.
    std::string whole;
    {
        CutsceneIntro4 scene;
        SceneRunner runner(engine(), kStep, 1);
        runner.playUntilDone(scene, 100.0);
        whole = runner.text();
    }
    for (const bool bLayers : {false, true}) {
        SCOPED_TRACE(bLayers ? "layers" : "props");
        CutsceneIntro4 scene;
        SceneRunner runner(engine(), kStep, 1);
        runner.start(scene);
        // The shield beam appears at 23.312, so at 24 s it stands and the push has not begun.
        runner.playTo(scene, 24.0);
        JexBase* holder = bLayers ? &scene : scene._bubbleLayer.get();
        holder->releaseChildren();
        EXPECT_EQ(0, holder->countChildren());
        // The loop is written out because render() has to follow each frame, so that the drawing
        // also meets the emptied handles. The bound of 100 s ends the loop if the scene never
        // finishes.
        while (!scene.bFinished && scene._time < 100.0) {
            runner.frame(scene);
            scene.render();
        }
        EXPECT_EQ(whole, runner.text());
    }
}

TEST_F(CutsceneScriptTest, IntroFivesLadderGrowsBackTowardHome) {
    CutsceneIntro5 scene;
    const float line = scene._journeyLine.length;
    EXPECT_NEAR(750.6f, line, 0.1f);
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 2.0);
    const Vec3 home = scene._galaxyRoute.evaluateNormalized(1.0f, nullptr);
    // The ship first shows at home, the end of the route, and by 14.5 s it is at the route's first
    // point.
    EXPECT_EQ(home, scene._ship.get()->position);
    EXPECT_FLOAT_EQ(0.25f, scene._ship.get()->scale.x);
    runner.playTo(scene, 14.5);
    EXPECT_EQ(Vec3(312.5f, 234.375f, 0.0f), scene._ship.get()->position);
    // Four vertices are all the ladder has before it grows, and the tip waits at (0, 600) until
    // then.
    EXPECT_EQ(4, scene._ladder.get()->_quad->vertexBuffer.vertexCount);
    EXPECT_EQ(Vec3(0.0f, 600.0f, 0.0f), scene._ladderTip.get()->position);
    // The ship waits near the view's right edge: its "You are here" bubble is
    // mirrored and grows to the left, into the view.
    const SpeechBubble* here = nullptr;
    // The loop runs to the end and keeps the last bubble it meets, which is the newest.
    for (BasicLink* node = scene._bubbleLayer.get()->_firstChild; node; node = node->_next) {
        if (auto* bubble = dynamic_cast<SpeechBubble*>(node)) here = bubble;
    }
    ASSERT_NE(nullptr, here);
    EXPECT_EQ(Vec3(327.5f, 234.375f, 0.0f), here->position);
    EXPECT_EQ(Vec3(-1.0f, 1.0f, 1.0f), here->scale);
    runner.playUntilDone(scene, 200.0);
    // The ladder grows from 15 s to 20 s up to 32 short of the line's length, 750.6 - 32 = 718.6.
    // The last growing tick comes one step before 20 s, so the ladder and its tip stay at that
    // slightly smaller length.
    const float grown = (20.0f - kStep - 15.0f) / 5.0f * (line - 32.0f);
    EXPECT_EQ(PropLadder::vertexCount(grown), scene._ladder.get()->_quad->vertexBuffer.vertexCount);
    const Vec3 tip = scene._journeyLine.evaluate(grown, nullptr);
    EXPECT_NEAR(tip.x, scene._ladderTip.get()->position.x, 1e-2f);
    EXPECT_NEAR(tip.y, scene._ladderTip.get()->position.y, 1e-2f);
}

TEST_F(CutsceneScriptTest, AStepOverSixSecondsMakesTheShipAndTumblesItAtOnce) {
    CutsceneIntro6 scene;
    // The ship is the speaker, so there is none until the ship is made.
    EXPECT_EQ(nullptr, scene._speaker.get());
    // One step of 6.5 s crosses both the black hole at 3 s and the ship at 6 s.
    SceneRunner runner(engine(), 6.5, 1);
    runner.start(scene);
    runner.frame(scene);
    ASSERT_NE(nullptr, scene._blackHole.get());
    ASSERT_NE(nullptr, scene._ship.get());
    EXPECT_EQ(scene._ship.get(), scene._speaker.get());
    // u = 0.1 at 6.5 s: the ship is grown to 1 - 0.9² and as far out.
    EXPECT_NEAR(0.19f, scene._ship.get()->scale.x, 1e-5f);
    // The flight covers 800, so the ship is at 800 * 0.19 = 152.
    EXPECT_NEAR(800.0f * 0.19f, scene._ship.get()->position.x, 1e-2f);
}

TEST_F(CutsceneScriptTest, TheStarMapNamesTheSystemsVisitedAndTheGoal) {
    // One label for each cleared system and one for the goal: 5 cleared give 6 labels.
    const struct {
        int cleared;
        int labels;
    } cases[] = {{1, 2}, {5, 6}, {10, 11}};
    for (const auto& c : cases) {
        CutsceneStarMap scene(c.cleared, ContextCutscene::findMusic("musicYolk"));
        int labels = 0;
        for (BasicLink* node = scene._firstChild; node; node = node->_next) {
            if (auto* label = dynamic_cast<TextBox*>(node)) {
                ++labels;
                EXPECT_EQ(36, label->fontFlags);
                EXPECT_FALSE(label->bShadow);
            }
        }
        EXPECT_EQ(c.labels, labels) << c.cleared;
        // The goal's label is the last child and the latest cleared system's comes just before it.
        // With 5 cleared, the text id is TEXT_PLANETNAME1 + 4, the fifth name.
        auto* last = static_cast<TextBox*>(scene._lastChild);
        EXPECT_EQ(std::string("The Solar System"), last->text.str());
        auto* beforeLast = static_cast<TextBox*>(last->_prev);
        EXPECT_EQ(std::string(JEX->_language->getText(TEXT_PLANETNAME1 + c.cleared - 1)),
                  beforeLast->text.str());
    }
}

TEST_F(CutsceneScriptTest, TheStarMapShipFlaresUpHalfwayAndRestsAtTheNextSystem) {
    CutsceneStarMap scene(2, ContextCutscene::findMusic("musicYolk"));
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 3.0);
    EXPECT_FLOAT_EQ(0.25f, scene._ship.get()->_thrust.value);
    // With two systems cleared the ladder reaches the second system at 734, and after the flight
    // the third at 1095.
    EXPECT_EQ(PropLadder::vertexCount(734.0f),
              scene._ladder.get()->_quad->vertexBuffer.vertexCount);
    runner.playTo(scene, 8.0);
    // The flight starts at 4 s and is halfway at 8 s, where the thrust peaks; by 12.5 s it is back
    // at its resting value.
    EXPECT_NEAR(1.0f, scene._ship.get()->_thrust.value, 0.01f);
    runner.playTo(scene, 12.5);
    EXPECT_FLOAT_EQ(0.25f, scene._ship.get()->_thrust.value);
    const Vec3 third = scene._galaxyRoute.evaluate(1095.0f, nullptr);
    EXPECT_NEAR(third.x, scene._ship.get()->position.x, 1e-2f);
    EXPECT_NEAR(third.y, scene._ship.get()->position.y, 1e-2f);
    EXPECT_EQ(PropLadder::vertexCount(1095.0f),
              scene._ladder.get()->_quad->vertexBuffer.vertexCount);
}

// The twinkles of one seed, as the positions of the galaxy's children at 5 s.
std::vector<float> twinklesOf(Jex& engine, unsigned seed) {
    CutsceneIntro1 scene;
    SceneRunner runner(engine, SceneFixture::kStep, seed);
    runner.start(scene);
    runner.playTo(scene, 5.0);
    std::vector<float> places;
    // The galaxy is the first child of the bubble layer, and its own children are the twinkles.
    // The static casts rely on both.
    auto* galaxy = static_cast<JexBase*>(scene._bubbleLayer.get()->_firstChild);
    for (BasicLink* node = galaxy->_firstChild; node; node = node->_next) {
        places.push_back(static_cast<Renderable*>(node)->position.x);
        places.push_back(static_cast<Renderable*>(node)->position.y);
    }
    return places;
}

TEST_F(CutsceneScriptTest, TheRunnerSeedsTheCosmeticRandomNumbers) {
    const std::vector<float> first = twinklesOf(engine(), 3);
    // More than four numbers means at least three twinkles; two empty lists would compare equal
    // and prove nothing.
    EXPECT_GT(first.size(), 4u);
    EXPECT_EQ(first, twinklesOf(engine(), 3));
    EXPECT_NE(first, twinklesOf(engine(), 4));
}

}  // namespace
