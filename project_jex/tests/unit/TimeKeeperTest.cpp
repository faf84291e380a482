#include <gtest/gtest.h>

#include "core/TimeKeeper.h"
#include "support/EngineScope.h"
#include "support/FakeClock.h"
#include "support/InstalledService.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { FakeClock::reset(1); }

    TimeKeeper* makeClock() {
        installedClock.reset();
        clock.reset(new TimeKeeper(FakeClock::now, FakeClock::sleep));
        FakeClock::sleeps.clear();
        installedClock.emplace(scope.engine()._timeKeeper, *clock);
        return clock.get();
    }

    void TearDown() override {
        installedClock.reset();
        clock.reset();
    }

    EngineScope scope;
    std::unique_ptr<TimeKeeper> clock;
    std::optional<InstalledService<TimeKeeper>> installedClock;
};

TEST_F(ClockTest, GranularityIsTheShortestRealOneMillisecondSleep) {
    EXPECT_DOUBLE_EQ(makeClock()->_sleepGranularity, 0.002);
}

TEST_F(ClockTest, GranularityOfASecondOrMoreIsIgnored) {
    FakeClock::reset(999);
    EXPECT_EQ(makeClock()->_sleepGranularity, 0.0);
}

TEST_F(ClockTest, ClockIsTheTickCounterInSeconds) {
    TimeKeeper* keeper = makeClock();
    const double start = keeper->now();
    FakeClock::ticks += 1500;
    EXPECT_DOUBLE_EQ(keeper->now() - start, 1.5);
}

// Which mode steps stop the clock, by the tick-while-paused setting: the
// clock stands still exactly between the step that starts a pause and the
// one that ends it, and then continues where it stopped.
struct PauseCase {
    bool bTickWhilePaused;
    int steps[4][2];
    double expectedAdvance;  // of the clock over the four steps, 1 s each
};

class PauseTest : public ClockTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, ClockStandsStillOnlyDuringThePause) {
    const PauseCase& c = GetParam();
    scope.engine().bTickWhilePaused = c.bTickWhilePaused;
    TimeKeeper* keeper = makeClock();
    const double start = keeper->now();
    for (const auto& step : c.steps) {
        keeper->onJEXmodeChange(step[0], step[1]);
        FakeClock::ticks += 1000;
    }
    EXPECT_DOUBLE_EQ(keeper->now() - start, c.expectedAdvance);
}

INSTANTIATE_TEST_SUITE_P(
    ModeSteps, PauseTest,
    ::testing::Values(
        // Inactive window keeps the clock running; a lost presentation stops it.
        PauseCase{true, {{3, 2}, {2, 1}, {1, 2}, {2, 3}}, 3.0},
        // Stopped from inactive to active again, also across a lost presentation.
        PauseCase{false, {{3, 2}, {2, 1}, {1, 2}, {2, 3}}, 1.0},
        PauseCase{false, {{3, 2}, {2, 3}, {3, 2}, {2, 3}}, 2.0},
        PauseCase{true, {{3, 2}, {2, 3}, {3, 2}, {2, 3}}, 4.0}));

class FrameTimerTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        makeClock();
        timer = &scope.engine()._frameTimer;
        timer->start(0.015);
    }

    FrameTimer* timer = nullptr;
};

TEST_F(FrameTimerTest, SleepsTheRestOfThePeriodLessTheGranularity) {
    FakeClock::reset(0);
    timer->start(0.015);
    FakeClock::ticks += 5;  // the frame's work
    timer->wait();
    // 10 ms left, less 2 ms granularity.
    ASSERT_EQ(FakeClock::sleeps.size(), 1u);
    EXPECT_EQ(FakeClock::sleeps[0], 8);
    EXPECT_NEAR(timer->_lateness, -0.002, 1e-9);
    EXPECT_NEAR(timer->_lastTick - timer->_prevTick, 0.013, 1e-9);
}

TEST_F(FrameTimerTest, FramesArePacedFromTheEndOfThePreviousWait) {
    FakeClock::reset(2);  // every sleep overshoots by the 2 ms granularity
    timer->start(0.015);
    // The sleep is truncated to whole milliseconds, so a frame may end up
    // to 1 ms early, never late.
    for (int i = 0; i < 5; ++i) {
        FakeClock::ticks += 3;
        timer->wait();
        EXPECT_NEAR(timer->_lastTick - timer->_prevTick, 0.0145, 0.0005 + 1e-9) << i;
        EXPECT_NEAR(timer->_lateness, -0.0005, 0.0005 + 1e-9) << i;
    }
}

TEST_F(FrameTimerTest, ALongFrameDoesNotSleep) {
    FakeClock::ticks += 40;
    timer->wait();
    EXPECT_TRUE(FakeClock::sleeps.empty());
    EXPECT_NEAR(timer->_lateness, 0.025, 1e-9);
}

TEST_F(FrameTimerTest, LessThanTheGranularityLeftSleepsOneMillisecond) {
    FakeClock::ticks += 14;
    timer->wait();
    ASSERT_EQ(FakeClock::sleeps.size(), 1u);
    EXPECT_EQ(FakeClock::sleeps[0], 1);
}

TEST_F(FrameTimerTest, PausedTimeIsNotPartOfTheFrameDelta) {
    FakeClock::reset(0);
    timer->start(0.015);
    clock->onJEXmodeChange(2, 1);
    FakeClock::ticks += 5000;  // presentation lost for five seconds
    clock->onJEXmodeChange(1, 2);
    FakeClock::ticks += 20;
    timer->wait();
    EXPECT_NEAR(timer->_lastTick - timer->_prevTick, 0.020, 1e-9);
}

TEST_F(FrameTimerTest, RestartMeasuresTheNextDeltaFromNow) {
    FakeClock::ticks += 100;
    timer->start(0.5);
    EXPECT_EQ(timer->_lastTick, timer->_prevTick);
    EXPECT_DOUBLE_EQ(timer->_lastTick, clock->now());
    EXPECT_DOUBLE_EQ(timer->elapsed(), 0.0);
    EXPECT_EQ(timer->_period, 0.5);
}

}  // namespace
