/*
 * Plays the story cutscenes between the levels and the two endings, mostly in pairs of tests. The
 * timeline test runs a new scene to its end with playUntilDone and compares the complete log,
 * which fixes the time, order and values of its actions. The partner test starts a runner, stops
 * at chosen times with playTo and reads positions, handles and layer children, which the log does
 * not show. Those stops are picked from the logged times, so a change to a scene's timing usually
 * touches both tests.
 */
#include <gtest/gtest.h>

#include "core/MathConstants.h"
#include "cutscenes/CutsceneArrivingAtSol.h"
#include "cutscenes/CutsceneBillboard.h"
#include "cutscenes/CutsceneComets.h"
#include "cutscenes/CutsceneEnterprise.h"
#include "cutscenes/CutsceneFoodDetour.h"
#include "cutscenes/CutsceneLost.h"
#include "cutscenes/CutsceneMeanwhile1.h"
#include "cutscenes/CutsceneMeanwhile2.h"
#include "cutscenes/CutsceneMeanwhile3.h"
#include "cutscenes/CutsceneMeanwhile4.h"
#include "cutscenes/CutsceneMeteors.h"
#include "cutscenes/CutsceneNap.h"
#include "cutscenes/CutsceneTheEnd.h"
#include "cutscenes/CutsceneWin.h"
#include "cutscenes/PropAsteroid.h"
#include "cutscenes/PropComet.h"
#include "cutscenes/PropSaucer.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolk.h"
#include "hud/AnimatedText.h"
#include "players/SpeechBubble.h"
#include "support/SceneFixture.h"

namespace {

using CutsceneStoryTest = SceneFixture;

TEST_F(CutsceneStoryTest, ArrivingAtSolPlaysItsTimeline) {
    CutsceneArrivingAtSol scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The camera move takes the eight seconds from 5 s to 13 s and ends as the first narration
    // begins. The scene finishes two seconds after its fade out starts.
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
    // The last tick before 1 s still finds the ship waiting at x = 1200 and the next one has it at
    // 480, which pins the jump to a single step.
    runner.playTo(scene, 1.0 - kStep);
    EXPECT_EQ(Vec3(1200.0f, 0.0f, 0.0f), scene._ship.get()->position);
    runner.playTo(scene, 1.0);
    EXPECT_NEAR(480.0f, scene._ship.get()->position.x, 0.01f);
    runner.playTo(scene, 20.0);
    // The glide is long over at 20 s. The small tolerance covers its last tick, which need not
    // fall exactly on the end.
    EXPECT_NEAR(200.0f, scene._ship.get()->position.x, 0.05f);
}

TEST_F(CutsceneStoryTest, MeanwhileFourPlaysItsTimeline) {
    CutsceneMeanwhile4 scene;
    EXPECT_EQ(Vec3(), scene._sign.get()->position) << "placed by the first tick";
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The narrator says eight texts, and each starts at least a second after the one before has
    // run out: 10 + 3 + 1 = 14, and 18 + 4 + 1 = 23.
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
    EXPECT_NEAR(-960.0f, scene._sign.get()->position.x, 1e-3f);
}

TEST_F(CutsceneStoryTest, TheEndPlaysItsTimeline) {
    CutsceneTheEnd scene;
    SceneRunner runner(engine(), kStep, 1);
    // The credits last from 18 s to the fade at 187 s, so this scene gets a higher limit than the
    // others.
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

TEST_F(CutsceneStoryTest, FoodDetourPlaysItsTimeline) {
    CutsceneFoodDetour scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The ship moves name fractions of the flight path, from 0 at its first point to 1.00 at its
    // end. The bubbles at 48 s and 50 s follow each other without a gap, since the first lasts two
    // seconds.
    EXPECT_EQ(R"(2.000 ship moves to 0.20
4.000 thrust 0.25
8.000 ship moves to 0.50
8.000 thrust 1.00
11.000 say 908 3.00
12.000 sound skid
15.000 say 909 3.00
15.000 ship moves to 0.75
19.000 thrust 0.25
20.000 bubble 910 3.00 flipped
24.000 say 911 3.00
28.000 bubble 912 3.00 flipped
31.000 say 913 3.00
35.000 say 914 3.00
39.000 say 915 4.00
44.000 say 916 3.00
48.000 bubble 917 2.00 flipped
50.000 bubble 918 3.00 flipped
53.000 ship moves to 1.00
53.000 thrust 1.00
58.000 fade out
58.000 music fades 1.00
60.000 finished
)",
              runner.text());
}

TEST_F(CutsceneStoryTest, WinPlaysItsTimeline) {
    CutsceneWin scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 200.0);
    EXPECT_EQ(R"(1.000 camera move 200.0 0.0 8.00 5
9.000 yolk bubbles
9.000 sound yolkBubble
12.000 bubble 1012
12.000 sound speechBeep
15.000 yolk flees
15.000 sound yolkBubble
19.000 say 1013 5.00
25.000 fight
25.000 sound explosionSmall
26.000 sound explosionMedium
28.000 blasts
32.000 say 1014 2.00
34.000 blasts replayed
34.000 camera move 1600.0 0.0 8.00 5
36.000 music musicWinNoLoop
38.000 thrust 0.25 0.25
42.000 say 1015 5.00
47.000 bubble 1016 2.00
49.000 bubble 1017 2.00
51.000 thrust 1.00 4.00
51.000 camera move 4000.0 0.0 20.00 5
52.000 say 1018 3.00
56.000 say 1019 3.00
60.000 say 1020 5.00 from line 3
64.000 say 1021 3.00
64.000 thrust 0.25 0.25
68.000 bubble 1022 3.00
71.000 bubble 1023 3.00
74.000 thrust 1.00 4.00
76.000 camera move 4800.0 0.0 4.00 5
76.000 thrust 0.25 1.00
80.000 bubble 1024 2.00 flipped
82.000 bubble 1025 4.00 flipped
86.000 bubble 1026 3.00 flipped
89.000 bubble 1027 3.00 flipped
92.000 camera move 5600.0 0.0 12.00 5
92.000 bubble 1028 2.00 flipped
94.000 bubble 1029 1.75 flipped
95.750 bubble 1030 1.50 flipped
97.250 bubble 1031 1.00 flipped
98.500 sound speechBeep
99.500 beep 0.7500
100.500 beep 0.5000
101.500 beep 0.2500
102.500 beep 0.1250
103.500 beep 0.0625
105.500 say 1032 4.00
110.500 say 1033 4.00
117.500 say 1034 5.00
123.500 finished
)",
              runner.text());
}

// The path loops out to the right and back: the ship is beside the sign
// after the first move, off the view on the right after the second and back
// in the view, facing the way it came, after the third.
TEST_F(CutsceneStoryTest, FoodDetourFliesTheShipAlongItsLoop) {
    CutsceneFoodDetour scene;
    EXPECT_NEAR(2077.6f, scene._path.length, 0.5f);
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    // The first stop comes before the first move and shows the start of the path. The others each
    // come after one of the four moves has ended, at 0.20, 0.50, 0.75 and 1.00 of the path, so a
    // stop moved into a flight would read a passing place.
    const struct {
        double time;
        float x, y;
    } stops[] = {{1.0, -120.0f, -390.0f},
                 {6.0, -55.9f, 12.8f},
                 {14.0, 548.9f, 150.0f},
                 {21.0, 251.7f, 109.0f},
                 {59.0, 0.0f, 450.0f}};
    for (const auto& stop : stops) {
        runner.playTo(scene, stop.time);
        EXPECT_NEAR(stop.x, scene._ship.get()->position.x, 0.2f) << stop.time;
        EXPECT_NEAR(stop.y, scene._ship.get()->position.y, 0.2f) << stop.time;
    }
}

// Ship and yolk wait off the view until their flights; between flights the
// ship keeps the place of the last tick of the one before.
TEST_F(CutsceneStoryTest, WinFliesShipAndYolkInTheirRanges) {
    CutsceneWin scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    // Just before the yolk's entry at 9 s, both still stand where they were made.
    runner.playTo(scene, 8.9);
    EXPECT_EQ(Vec3(-1600.0f, 0.0f, 0.0f), scene._yolk.get()->position);
    EXPECT_EQ(Vec3(-1600.0f, 0.0f, 0.0f), scene._ship.get()->position);
    runner.playTo(scene, 14.0);
    // The yolk has arrived by 14 s and does not flee until 15 s.
    EXPECT_NEAR(200.0f, scene._yolk.get()->position.x, 0.5f);
    runner.playTo(scene, 45.0);
    EXPECT_NEAR(1600.0f, scene._ship.get()->position.x, 1.0f);
    // The flight's last tick falls just short of its end, so x stays under 1600.
    EXPECT_LT(scene._ship.get()->position.x, 1600.0f);
    runner.playTo(scene, 79.0);
    EXPECT_NEAR(4725.0f, scene._ship.get()->position.x, 1.0f);
    EXPECT_NEAR(-50.0f, scene._ship.get()->position.y, 0.5f);
}

// Only the narrator speaks on the visits to the building site; the sign
// bobs beside the star, mirrored, from the first tick on.
TEST_F(CutsceneStoryTest, TheVisitsToTheYolkStarPlayTheirTimelines) {
    {
        CutsceneMeanwhile2 scene;
        EXPECT_EQ(Vec3(), scene._sign.get()->position);
        SceneRunner runner(engine(), kStep, 1);
        runner.playUntilDone(scene, 100.0);
        // The narrator pauses from 9 s, when the second text runs out, to 20 s; the next visit has
        // the same pause.
        EXPECT_EQ(R"(2.000 say 979 3.00
6.000 say 980 3.00
20.000 say 981 4.00
25.000 say 982 4.00
30.000 say 983 3.00
34.000 say 984 3.00
39.000 fade out
39.000 music fades 1.00
41.000 finished
)",
                  runner.text());
        EXPECT_NEAR(1440.0f, scene._sign.get()->position.x, 1e-3f);
        EXPECT_EQ(-1.0f, scene._sign.get()->scale.x);
        // No speaker is set, even after the whole scene has played.
        EXPECT_EQ(nullptr, scene._speaker.get());
    }
    {
        CutsceneMeanwhile3 scene;
        SceneRunner runner(engine(), kStep, 1);
        runner.playUntilDone(scene, 100.0);
        EXPECT_EQ(R"(2.000 say 985 3.00
6.000 say 986 3.00
20.000 say 987 3.00
24.000 say 988 3.00
28.000 say 989 4.00
33.000 say 990 4.00
38.000 say 991 3.00
43.000 fade out
43.000 music fades 1.00
45.000 finished
)",
                  runner.text());
    }
}

TEST_F(CutsceneStoryTest, MeanwhileOnePlaysItsTimeline) {
    CutsceneMeanwhile1 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The five beams come a second apart from 42.312, each 0.1 above the last. The saucer starts
    // to flee on the tick of the fourth, explodes one second after the fifth, and the beams vanish
    // half a second later.
    EXPECT_EQ(R"(2.000 say 973 3.00
6.000 say 974 3.00
20.000 saucer
25.000 sound doorBell
27.000 saucer bubble 975 3.00
34.000 saucer bubble 976 5.00
40.000 eye glows
41.000 sound yolkBeamCharge
42.312 beam 0.5
42.312 saucer bubble 977 3.00
43.312 beam 0.6
44.312 beam 0.7
45.312 beam 0.8
45.312 saucer flees
46.312 beam 0.9
47.312 saucer explodes
47.312 sound explosionPlayer
47.812 beams vanish
51.812 say 978 3.00
55.812 fade out
55.812 music fades 1.00
57.812 finished
)",
              runner.text());
}

// The saucer glides to the door and rests there, its bubbles beside it;
// it flees from 45.3 s, and at 47.8 s it goes with the beams while the
// explosion plays on in the scene layer.
TEST_F(CutsceneStoryTest, MeanwhileOneBlowsUpTheFleeingSaucer) {
    CutsceneMeanwhile1 scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 27.0);
    ASSERT_NE(nullptr, scene._saucer.get());
    EXPECT_NEAR(1640.0f, scene._saucer.get()->position.x, 1e-3f);
    // New children go to the end of the list, so the last one is the bubble made on this very
    // tick, at 27 s.
    const BasicLink* last = scene._bubbleLayer.get()->_firstChild;
    while (last->_next) last = last->_next;
    const auto* bubble = dynamic_cast<const SpeechBubble*>(last);
    ASSERT_NE(nullptr, bubble);
    // The bubble stands 20 to the left of the saucer: 1640 - 20.
    EXPECT_NEAR(1620.0f, bubble->position.x, 1e-3f);
    EXPECT_EQ(-80.0f, bubble->position.y);
    // At 47 s the fifth beam of 46.312 is there and the explosion of 47.312 is still to come.
    runner.playTo(scene, 47.0);
    EXPECT_EQ(6, scene._actionLayer.get()->countChildren()) << "the saucer and five beams";
    EXPECT_LT(scene._saucer.get()->position.x, 1400.0f);
    // The beams vanish at 47.812, so this is the first look after both they and the saucer are
    // gone.
    runner.playTo(scene, 48.0);
    EXPECT_EQ(nullptr, scene._saucer.get());
    EXPECT_EQ(0, scene._actionLayer.get()->countChildren());
}

TEST_F(CutsceneStoryTest, NapPlaysItsTimeline) {
    CutsceneNap scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The tilts of 0.79 are a quarter of pi, rounded in the log: an eighth of a turn one way, the
    // same the other way, then level again.
    EXPECT_EQ(R"(2.000 ship moves to 0.30
3.500 sound skid
3.500 thrust 0.25
5.000 tilt 0.79
5.500 tilt -0.79
6.500 tilt 0.00
7.500 sound loseClothing
7.500 thrust 1.00
7.500 ship moves to 0.65
8.000 thrust 0.25
10.500 bubble 1008 3.00
13.500 say 1009 1.00
15.500 say 1010 1.00
17.500 sound skid low
17.500 thrust 1.00
17.500 ship moves to 1.00
19.500 say 1011 2.00
23.500 fade out
23.500 music fades 1.00
25.500 finished
)",
              runner.text());
}

// The ship follows the path from its first point, parks by the asteroid,
// rocks from side to side and ends beyond the corner of the view.
TEST_F(CutsceneStoryTest, NapRocksTheShipOnItsPath) {
    CutsceneNap scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    // A single frame is enough to put the ship on the first point of its path.
    runner.frame(scene);
    EXPECT_NEAR(-300.0f, scene._ship.get()->position.x, 1e-3f);
    EXPECT_NEAR(-390.0f, scene._ship.get()->position.y, 1e-3f);
    // The tilt that starts at 5 s is complete after a quarter of a second, and the swing back that
    // starts at 5.5 s is complete by 6 s.
    runner.playTo(scene, 5.25);
    EXPECT_NEAR(kPi / 4, scene._tilt.value, 1e-4f);
    runner.playTo(scene, 6.0);
    EXPECT_NEAR(-kPi / 4, scene._tilt.value, 1e-4f);
    // The last move starts at 17.5 s and is over by now, so the ship is at the end of the path.
    runner.playTo(scene, 22.0);
    EXPECT_NEAR(400.0f, scene._ship.get()->position.x, 1e-2f);
    EXPECT_NEAR(390.0f, scene._ship.get()->position.y, 1e-2f);
    // The asteroid goes on turning while the ship rests, which leaves its angle well beyond a
    // fraction of a turn.
    EXPECT_GT(scene._asteroid.get()->rotation.z, 5.0f);
}

TEST_F(CutsceneStoryTest, LostPlaysItsTimeline) {
    CutsceneLost scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // Two actions at 22 s act on the same progress: the jump sets it to 0.85 at once, and the move
    // then carries it on to 0.90. Their order matters, since a move started first would begin from
    // 0.65.
    EXPECT_EQ(R"(2.000 ship moves to 0.25
8.000 ship moves to 0.50
14.000 ship moves to 0.57
16.000 thrust 0.25
19.000 thrust 1.00
19.000 ship moves to 0.65
22.000 ship jumps to 0.85
22.000 ship moves to 0.90
24.000 thrust 0.25
25.000 say 965 3.00
28.000 bubble 966 3.00 flipped
31.000 bubble 967 6.00 flipped
37.000 say 968 3.00
41.000 say 969 3.00
45.000 say 970 3.00
48.000 thrust 1.00
48.000 ship moves to 1.00
52.000 say 971 4.00 on line 2
53.000 say 972 3.00
58.000 fade out
58.000 music fades 1.00
60.000 finished
)",
              runner.text());
}

// At 22 s the ship skips ahead along the path at once; the two last lines
// share the screen on narrator lines 2 and 1.
TEST_F(CutsceneStoryTest, LostSkipsAheadAndEndsOnTwoLines) {
    CutsceneLost scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    runner.playTo(scene, 21.9);
    EXPECT_NEAR(0.65f, scene._progress.value, 1e-3f);
    // On the tick of the jump, the move to 0.90 has only just begun, so the progress still reads
    // 0.85.
    runner.playTo(scene, 22.0);
    EXPECT_NEAR(0.85f, scene._progress.value, 1e-3f);
    runner.playTo(scene, 54.0);
    EXPECT_GT(scene._narratorLines[1].get()->countChildren(), 0);
    EXPECT_GT(scene._narratorLines[0].get()->countChildren(), 0);
}

TEST_F(CutsceneStoryTest, BillboardPlaysItsTimeline) {
    CutsceneBillboard scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // From 22 s on the bubbles follow without a gap, each starting as the one before runs out: 22
    // + 2 = 24, 24 + 4 = 28, 28 + 3 = 31, 31 + 2 = 33. The ship sets off on that last tick.
    EXPECT_EQ(R"(2.000 ship moves to 0.55
6.000 thrust 0.25
8.000 bubble 875 3.00 flipped
12.000 bubble 876 3.00 flipped
15.000 say 877 3.00
19.000 say 878 3.00
22.000 bubble 879 2.00 flipped
24.000 bubble 880 4.00 flipped
28.000 bubble 881 3.00 flipped
31.000 bubble 882 2.00 flipped
33.000 ship moves to 1.00
33.000 thrust 1.00
38.000 fade out
38.000 music fades 1.00
40.000 finished
)",
              runner.text());
    EXPECT_NEAR(-200.0f, scene._ship.get()->position.x, 1e-2f)
        << "beyond the view at the path's end";
    EXPECT_NEAR(600.0f, scene._ship.get()->position.y, 1e-2f);
}

TEST_F(CutsceneStoryTest, CometsPlaysItsTimeline) {
    CutsceneComets scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The script starts on the first tick, logged as 0.016, and the rest keeps that offset. The
    // first two camera moves join end to end: the one begun at 0.016 lasts four seconds and the
    // next begins at 4.016.
    EXPECT_EQ(R"(0.016 camera move 1600.0 0.0 4.00 0
4.016 camera move 3200.0 0.0 4.00 0
6.016 comets
6.016 sound cometWhoosh
8.016 camera move 4000.0 0.0 4.00 2
8.016 thrust 0.25
13.016 bubble 883 3.00
17.016 say 884 3.00
21.016 say 885 3.00
25.016 bubble 886 2.00
28.016 say 887 1.00
30.016 say 888 3.00
34.016 bubble 889 2.00
37.016 say 890 4.00
41.016 say 891 4.00
46.016 say 892 4.00
51.016 bubble 893 3.00
55.016 say 894 3.00
61.016 say 895 4.00
66.016 bubble 896 2.00
69.016 say 897 4.00
74.016 say 898 3.00
78.016 bubble 899 3.00
82.016 thrust 1.00
85.016 fade out
85.016 music fades 1.00
87.016 finished
)",
              runner.text());
}

// The ship stands where it was made until the first flight, is overtaken by
// four comets that start behind the left edge of the view, spins three
// turns to a stop and keeps its place until it leaves.
TEST_F(CutsceneStoryTest, CometsOvertakeAndSpinTheShip) {
    CutsceneComets scene;
    EXPECT_EQ(Vec3(), scene._ship.get()->position);
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    // The comets are made at 6.016, so at 6.1 s they have flown only a few ticks and are still
    // behind the ship.
    runner.playTo(scene, 6.1);
    int comets = 0;
    for (const BasicLink* child = scene._bubbleLayer.get()->_firstChild; child;
         child = child->_next) {
        // The layer holds the ship and other props as well, so the cast picks out the comets.
        if (const auto* comet = dynamic_cast<const PropComet*>(child)) {
            ++comets;
            EXPECT_LT(comet->position.x, scene._ship.get()->position.x);
        }
    }
    EXPECT_EQ(4, comets);
    runner.playTo(scene, 30.0);
    // The ship has come to rest at x = 4000, the target of the third camera move.
    EXPECT_NEAR(4000.0f, scene._ship.get()->position.x, 0.5f);
}

TEST_F(CutsceneStoryTest, EnterprisePlaysItsTimeline) {
    CutsceneEnterprise scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // Each line gives the text id and the speaker's offset from the starship's resting point. The
    // offset -50 45 comes back at every other bubble from 901 on, while the replies come from 10
    // 40 or 80 -10.
    EXPECT_EQ(R"(1.016 sound hyperspaceEngine
10.016 crew bubble 900 at -50 45
14.016 crew bubble 901 at -50 45
17.016 crew bubble 902 at 10 40
20.016 crew bubble 903 at -50 45
23.016 crew bubble 904 at 80 -10
26.016 crew bubble 905 at -50 45
29.016 crew bubble 906 at 10 40
32.016 crew bubble 907 at -50 45
37.016 fade out
37.016 music fades 1.00
39.016 finished
)",
              runner.text());
}

// Crew bubbles stand at an offset from the starship's resting point, the
// captain's on the left; the hero ship overtakes and leaves the view.
TEST_F(CutsceneStoryTest, EnterpriseCrewSpeaksBesideTheStarship) {
    CutsceneEnterprise scene;
    EXPECT_EQ(Vec3(), scene._ship.get()->position);
    SceneRunner runner(engine(), kStep, 1);
    runner.start(scene);
    // Each bubble goes when its three seconds are up: the one shown is the
    // newest.
    auto shown = [&scene]() -> const SpeechBubble* {
        const SpeechBubble* found = nullptr;
        int count = 0;
        for (const BasicLink* child = scene._bubbleLayer.get()->_firstChild; child;
             child = child->_next) {
            if (const auto* bubble = dynamic_cast<const SpeechBubble*>(child)) {
                found = bubble;
                ++count;
            }
        }
        // This check does not stop the test, so the callers still have to test the result for null
        // before they read it.
        EXPECT_EQ(1, count);
        return found;
    };
    runner.playTo(scene, 10.5);
    const SpeechBubble* captain = shown();
    ASSERT_NE(nullptr, captain);
    // The starship rests at x = 120, so the offset of -50 gives 70, and the offset of 10 further
    // down gives 130.
    EXPECT_NEAR(70.0f, captain->position.x, 1e-3f);
    EXPECT_EQ(45.0f, captain->position.y);
    // The bubble on the left is mirrored and points the other way; the one at offset 10 is not.
    EXPECT_EQ(-1.0f, captain->scale.x);
    // The bubble of 14.016 ends at 17.016, on the tick that makes the next, so only the new one is
    // left at 17.5 s.
    runner.playTo(scene, 17.5);
    const SpeechBubble* crew = shown();
    ASSERT_NE(nullptr, crew);
    EXPECT_NEAR(130.0f, crew->position.x, 1e-3f);
    EXPECT_EQ(40.0f, crew->position.y);
    EXPECT_EQ(1.0f, crew->scale.x);
    // By now the hero ship has flown past and is far above the middle of the view.
    EXPECT_NEAR(600.0f, scene._ship.get()->position.y, 1.0f);
}

TEST_F(CutsceneStoryTest, MeteorsPlaysItsTimeline) {
    CutsceneMeteors scene;
    SceneRunner runner(engine(), kStep, 1);
    runner.playUntilDone(scene, 100.0);
    // The impact at 8.016 sets off five actions in one tick, and their order is part of the check.
    // The camera move of 32.016 has the same target as the one of 30.016 and starts while that one
    // still has two seconds to run.
    EXPECT_EQ(R"(0.016 camera move 1600.0 0.0 4.00 0
4.016 camera move 3200.0 0.0 4.00 0
6.016 meteor
8.016 impact
8.016 sound bonk
8.016 sound rock1
8.016 camera move 3600.0 0.0 2.00 2
8.016 thrust 0.25
10.016 bubble 1000 2.00
12.016 bubble 1001 5.00
17.016 bubble 1002 3.00
19.016 rumble
20.016 say 1003 3.00
23.016 bubble 1004 2.00
25.016 say 1005 3.00
29.016 say 1006 3.00
30.016 camera move 4000.0 0.0 4.00 5
32.016 meteor field
32.016 camera move 4000.0 0.0 4.00 5
35.016 rumble
35.016 say 1007 3.00
37.016 fade out
37.016 music fades 1.00
39.016 finished
)",
              runner.text());
}

// A step that crosses the meteor's creation and the impact together makes
// and breaks the meteor in one tick: the pieces start where it was made.
TEST_F(CutsceneStoryTest, MeteorsBurstsAMeteorMadeAndStruckInOneTick) {
    CutsceneMeteors scene;
    SceneRunner runner(engine(), 5.0, 1);
    runner.start(scene);
    // With steps of five seconds the first frame ends at 5 s, before the meteor exists. The second
    // ends at 10 s and crosses both its creation at 6.016 and the impact at 8.016.
    runner.frame(scene);
    runner.frame(scene);
    // The whole meteor is already gone, and only its pieces are left in the bubble layer.
    EXPECT_EQ(nullptr, scene._meteor.get());
    int pieces = 0;
    for (const BasicLink* child = scene._bubbleLayer.get()->_firstChild; child;
         child = child->_next) {
        if (const auto* piece = dynamic_cast<const PropAsteroid*>(child)) {
            ++pieces;
            // The ship is far out at this point, so a piece with x under 1000 cannot have started
            // from it.
            EXPECT_LT(piece->position.x, 1000.0f) << "from the origin, not from the ship at 3200";
        }
    }
    EXPECT_EQ(3, pieces);
}

}  // namespace
