/*
 * Checks the single kinds of animation step (move, path, orbit and spin) and how a sequence turns
 * a step's heading into its output. All of it runs on the server alone. A test puts a sequence at
 * a known place with sequenceAt, adds steps and ticks it, then compares progress, position or
 * heading with values worked out by hand. Since a done step stays current until the next tick, its
 * end state can be read right after the tick that finished it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "MotionFixture.h"
#include "core/MathConstants.h"

namespace {

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class AnimatorStepTest : public MotionFixture {
protected:
    // A sequence at rest at (x, y) with the heading and the group alpha.
    AnimatorSequence* sequenceAt(float x, float y, float heading = 0.0f, float alpha = 0.0f) {
        AnimatorSequence* sequence = makeSequence();
        setOutput(sequence, x, y, heading, alpha);
        return sequence;
    }

    // Ticks frames of dt until the step is done or the time runs out; the
    // time it took, or -1.
    double timeToFinish(AnimatorSequence* sequence, Animator* step, double dt, double limit) {
        double elapsed = 0.0;
        while (elapsed < limit) {
            tickServer(sequence, 1, dt);
            elapsed += dt;
            EXPECT_LE(step->_alphaDone, 1.0f);
            // Returns on the very tick that finishes the step, before the next one would retire
            // it. The result is a whole number of ticks, so it can come out a little above the
            // true time.
            if (step->_alphaDone >= 1.0f) return elapsed;
        }
        return -1.0;
    }
};

TEST_F(AnimatorStepTest, TimedStepsLastAsLongAsTheirSpeedSays) {
    using Build = std::function<Animator*(AnimatorSequence*)>;
    struct Case {
        const char* what;
        Build build;
        double seconds;
    };
    // The seconds are distance over speed: the move covers sqrt(60² + 80²) = 100 units, and the
    // orbit runs from (0, 0) round (100, 0), an arc of 100π at 50π per second. A time-based step
    // takes its speed as progress per second, so 1 / 0.35 holds whatever the distance.
    const Case cases[] = {
        {"time-based move at 0.35",
         [this](AnimatorSequence* s) { return addMove(s, 0.35f, true, 500, 0); }, 1 / 0.35},
        {"move of 100 units at 50 per second",
         [this](AnimatorSequence* s) { return addMove(s, 50, false, 60, 80); }, 2.0},
        {"straight path of 300 units at 100 per second",
         [this](AnimatorSequence* s) {
             return addPath(s, 100, false, {Vec3(0, 0, 0), Vec3(), Vec3(0, 300, 0), Vec3()});
         },
         3.0},
        {"half-turn orbit of radius 100 at 50π per second",
         [this](AnimatorSequence* s) { return addOrbit(s, 50 * kPi, false, 100, 0, kPi, false); },
         2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorSequence* sequence = sequenceAt(0, 0);
        Animator* step = c.build(sequence);
        // A spin after it keeps the finished step in the done list.
        addSpin(sequence, 0, 0);
        // The margin is two ticks, for the rounding up to a whole tick and for float error in the
        // summed progress.
        const double took = timeToFinish(sequence, step, 1 / 120.0, 10.0);
        EXPECT_NEAR(c.seconds, took, 1 / 60.0);
    }
}

TEST_F(AnimatorStepTest, GroupAlphaRunsFromTheStartToTheEndAlpha) {
    AnimatorSequence* keeps = sequenceAt(0, 0, 0, 0.4f);
    Animator* unset = addMove(keeps, 1, true, 10, 0);
    AnimatorSequence* ramps = sequenceAt(0, 0, 0, 0.0f);
    Animator* toGroup = addMove(ramps, 1, true, 10, 0, 1.0f);
    // 30 ticks of 0.025 stop at progress 0.75, with both moves still running.
    for (int frame = 0; frame < 30; ++frame) {
        tickServer(keeps, 1, 0.025);
        tickServer(ramps, 1, 0.025);
        EXPECT_FLOAT_EQ(0.4f, unset->_alpha);
        EXPECT_FLOAT_EQ(0.4f, keeps->_groupAlpha);
        EXPECT_FLOAT_EQ(toGroup->_alphaDone, toGroup->_alpha);
    }
    EXPECT_FLOAT_EQ(0.75f, ramps->_groupAlpha);
}

TEST_F(AnimatorStepTest, MoveStartsWhereThePreviousStepEndedAndKeepsItsHeading) {
    AnimatorSequence* sequence = sequenceAt(0, 0);
    // A path that arrives at (100, 50) heading straight up.
    addPath(sequence, 4, true, {Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(100, 50, 0), Vec3(0, 50, 0)});
    // The way to (300, 50) points along +x, a heading of 0, so a heading of π/2 can only be the
    // one the path ended with.
    AnimatorMoveTo* move = addMove(sequence, 4, true, 300, 50);
    tickServer(sequence, 5, 0.05);  // the path ends on the fifth tick
    tickServer(sequence);           // and leaves on this one
    ASSERT_EQ(move, sequence->currentStep());
    EXPECT_NEAR(100.0f, move->_posFrom.x, 1e-3f);
    EXPECT_NEAR(50.0f, move->_posFrom.y, 1e-3f);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_NEAR(kPi / 2, move->_stepHeading, 1e-5f);
        EXPECT_NEAR(kPi / 2, sequence->_outputHeading, 1e-5f);
        tickServer(sequence, 1, 0.05);
    }
    EXPECT_NEAR(100.0f + 200.0f * move->_alphaDone, sequence->_outputPos.x, 1e-2f);
}

TEST_F(AnimatorStepTest, OrbitPassesHalfWayAndFacesItsWay) {
    struct Case {
        bool bClockwise;
        Vec3 halfWay;
        float startHeading;
        float endHeading;
    };
    // Headings are not wrapped: half a turn is added to or taken from the start, as in π/2 + π =
    // 3π/2.
    const Case cases[] = {
        {false, Vec3(0, 100, 0), kPi / 2, 3 * kPi / 2},
        {true, Vec3(0, -100, 0), -kPi / 2, -3 * kPi / 2},
    };
    const Vec3 centre(30, -20, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bClockwise ? "clockwise" : "anticlockwise");
        AnimatorSequence* sequence = sequenceAt(centre.x + 100, centre.y);
        AnimatorOrbit* orbit = addOrbit(sequence, 1, true, centre.x, centre.y, kPi, c.bClockwise);
        addSpin(sequence, 0, 0);
        // A tick of no time starts the orbit and leaves it at progress 0, so that its first
        // heading and position can be read.
        tickServer(sequence, 1, 0.0);
        EXPECT_NEAR(c.startHeading, orbit->_stepHeading, 1e-5f);
        EXPECT_NEAR(centre.x + 100, sequence->_outputPos.x, 1e-3f);
        tickServer(sequence, 1, 0.5);
        EXPECT_NEAR(centre.x + c.halfWay.x, sequence->_outputPos.x, 1e-3f);
        EXPECT_NEAR(centre.y + c.halfWay.y, sequence->_outputPos.y, 1e-3f);
        tickServer(sequence, 1, 0.5);
        EXPECT_EQ(1.0f, orbit->_alphaDone);
        EXPECT_NEAR(centre.x - 100, sequence->_outputPos.x, 1e-3f);
        EXPECT_NEAR(centre.y, sequence->_outputPos.y, 1e-3f);
        EXPECT_NEAR(c.endHeading, orbit->_stepHeading, 1e-5f);
    }
}

// Nothing to cover: done on the first tick, even one of length 0, and no
// number in the output that is not finite.
TEST_F(AnimatorStepTest, StepsWithNothingToCoverFinishAtOnce) {
    using Build = std::function<Animator*(AnimatorSequence*)>;
    struct Case {
        const char* what;
        Build build;
    };
    // The sequence stands at (40, 30): the moves go there, the first orbit has its centre there,
    // and the second has a radius of 50 but no angle to turn. At speed 0 the rate would be zero
    // over zero, which must not get into the progress.
    const Case cases[] = {
        {"move to its own start",
         [this](AnimatorSequence* s) { return addMove(s, 50, false, 40, 30); }},
        {"move to its own start at speed 0",
         [this](AnimatorSequence* s) { return addMove(s, 0, false, 40, 30); }},
        {"orbit of radius 0",
         [this](AnimatorSequence* s) { return addOrbit(s, 50, false, 40, 30, kPi, false); }},
        {"orbit of no turn",
         [this](AnimatorSequence* s) { return addOrbit(s, 50, false, 0, 0, 0, true); }},
        {"path of length 0",
         [this](AnimatorSequence* s) {
             return addPath(s, 50, false, {Vec3(7, 7, 0), Vec3(), Vec3(7, 7, 0), Vec3()});
         }},
        {"path of one point",
         [this](AnimatorSequence* s) {
             return addPath(s, 1, true, {Vec3(7, 7, 0), Vec3(1, 0, 0)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorSequence* sequence = sequenceAt(40, 30, 0.5f);
        Animator* step = c.build(sequence);
        addSpin(sequence, 0, 0);
        // With dt 0 no progress can come from time, so reaching 1 shows that the step was found to
        // have nothing to cover.
        tickServer(sequence, 1, 0.0);
        EXPECT_EQ(1.0f, step->_alphaDone);
        EXPECT_TRUE(isFinite(sequence->_outputPos));
        EXPECT_TRUE(std::isfinite(sequence->_outputHeading));
        EXPECT_TRUE(std::isfinite(step->_alpha));
        tickServer(sequence);
        EXPECT_NE(step, sequence->currentStep());
    }
}

TEST_F(AnimatorStepTest, SpinTurnsInPlaceForEverWithItsHeadingWrapped) {
    AnimatorSequence* sequence = sequenceAt(-60, 25, 0, 1.0f);
    AnimatorSpin* spin = addSpin(sequence, 0.5f, -1.0f);
    for (int frame = 1; frame <= 400; ++frame) {
        tickServer(sequence, 1, 0.05);
        ASSERT_GE(spin->_stepHeading, 0.0f);
        ASSERT_LT(spin->_stepHeading, 2 * kPi);
        // The heading goes from 0.5 down by 0.05 per tick, so it reaches 0 at tick 10 and wraps to
        // about 6.23 at tick 11; the 400 ticks make just over three turns.
        const double turned = 0.5 - 0.05 * frame;
        // The remainder is the distance to the nearest whole turn, so values just either side of
        // the wrap count as close.
        EXPECT_NEAR(0.0, std::remainder(turned - spin->_stepHeading, kTwoPiDouble), 1e-3);
    }
    EXPECT_EQ(spin, sequence->currentStep());
    EXPECT_EQ(0.0f, spin->_alphaDone);
    EXPECT_EQ(0.0f, sequence->_groupAlpha);
    // A margin of 0 asks for the exact value: a spin must not move the sequence at all.
    EXPECT_NEAR(-60.0f, sequence->_outputPos.x, 0);
    EXPECT_NEAR(25.0f, sequence->_outputPos.y, 0);
}

TEST_F(AnimatorStepTest, HeadingModesShapeTheRelativeHeading) {
    struct Case {
        int mode;
        float stepHeading;
        float relative;
    };
    // The tilt rows fit -cos(heading) times 0.5 or 0.25: straight up (π/2) gives 0, along +x gives
    // -0.5 or -0.25, and along -x gives 0.5.
    const Case cases[] = {
        {AnimatorSequence::HEADING_ZERO, 1.2f, 0.0f},
        {AnimatorSequence::HEADING_TILT_HALF, kPi / 2, 0.0f},
        {AnimatorSequence::HEADING_TILT_HALF, -kPi / 2, 0.0f},
        {AnimatorSequence::HEADING_TILT_HALF, 0.0f, -0.5f},
        {AnimatorSequence::HEADING_TILT_HALF, kPi, 0.5f},
        {AnimatorSequence::HEADING_TILT_QUARTER, 0.0f, -0.25f},
        {AnimatorSequence::HEADING_TILT_QUARTER, kPi / 2, 0.0f},
        {AnimatorSequence::HEADING_FOLLOW, 2.5f, 2.5f},
        {AnimatorSequence::HEADING_FOLLOW_NOROTATE, 2.5f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " heading " +
                     std::to_string(c.stepHeading));
        AnimatorSequence* sequence = sequenceAt(0, 0);
        as(server.get(), [&] { sequence->setHeadingMode(c.mode); });
        addSpin(sequence, c.stepHeading, 0);
        tickServer(sequence);
        EXPECT_NEAR(c.relative, sequence->_relOutputHeading, 1e-6f);
        EXPECT_NEAR(c.relative, sequence->_outputHeading, 1e-6f);
    }
}

TEST_F(AnimatorStepTest, AnUnknownHeadingModeKeepsTheLastRelativeHeading) {
    AnimatorSequence* sequence = sequenceAt(0, 0);
    AnimatorSpin* spin = addSpin(sequence, 1.0f, 1.0f);
    tickServer(sequence, 1, 0.5);
    EXPECT_FLOAT_EQ(1.5f, sequence->_relOutputHeading);
    // The spin goes on turning to 1.0 + 2 × 0.5 = 2.0, but a mode the sequence does not know
    // leaves the relative heading at the 1.5 of the tick before.
    sequence->local_setHeadingMode(7);
    tickServer(sequence, 1, 0.5);
    EXPECT_FLOAT_EQ(2.0f, spin->_stepHeading);
    EXPECT_FLOAT_EQ(1.5f, sequence->_relOutputHeading);
}

}  // namespace
