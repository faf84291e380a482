/*
 * Drives a Jex engine frame by frame on a fake clock and checks how its window mode, frame rate
 * and frame delta respond. The modes are numbered 3 (MODE_OK), 2 (MODE_INACTIVE) and 1
 * (MODE_LOST), and a change across two numbers is made as two steps with a notification for each.
 * The mode tests set flags such as bActive, run frames and compare the steps a probe object
 * collected. The delta tests hold debug keys and set the frame length directly instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JexBase.h"
#include "support/EngineFixture.h"

namespace {

// An engine object that records every mode step it is told about.
class ModeProbe : public JexBase {
public:
    // Both numbers are kept as text so that a whole sequence compares in one assertion; falling
    // from MODE_OK to MODE_INACTIVE gives "3>2".
    void onJEXmodeChange(int oldMode, int newMode) override {
        steps.push_back(std::to_string(oldMode) + ">" + std::to_string(newMode));
    }
    std::vector<std::string> steps;
};

class WindowModeTest : public EngineFixture {
protected:
    // The base fixture goes first because its engine is used here. The probe is never passed to
    // that engine: constructing a JexBase is enough to be told about mode changes.
    void SetUp() override {
        EngineFixture::SetUp();
        probe = new ModeProbe;
        engine()._frameTimer.start(0.015);
    }
    // The fixture owns the probe and deletes it before the base class takes the engine down.
    void TearDown() override {
        delete probe;
        EngineFixture::TearDown();
    }

    // Runs one frame; true when it was a full frame.
    bool runFrame() {
        // Only a full frame advances _frameCount; a frame spent on a mode step or a mere redraw
        // leaves it alone and gives false.
        const int before = engine()._frameCount;
        engine().frame(nullptr);
        return engine()._frameCount == before + 1;
    }

    ModeProbe* probe = nullptr;
};

TEST_F(WindowModeTest, FocusChangesCostOneFrameEach) {
    Jex& jex = engine();
    EXPECT_TRUE(runFrame());
    jex.bActive = false;
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(jex._mode, MODE_INACTIVE);
    // Ticking while inactive is the default.
    EXPECT_TRUE(runFrame());
    EXPECT_EQ(jex._mode, MODE_INACTIVE);
    jex.bActive = true;
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(jex._mode, MODE_OK);
    EXPECT_TRUE(runFrame());
    EXPECT_EQ(probe->steps, (std::vector<std::string>{"3>2", "2>3"}));
}

TEST_F(WindowModeTest, PresentationRestartStepsDownAndBackOneStepPerFrame) {
    Jex& jex = engine();
    jex.bRestartPresentation = true;
    // The frame in which the settings change finishes normally, then drops to 1.
    EXPECT_TRUE(runFrame());
    EXPECT_EQ(jex._mode, MODE_LOST);
    EXPECT_FALSE(jex.bRestartPresentation);
    EXPECT_EQ(probe->steps, (std::vector<std::string>{"3>2", "2>1"}));
    // Recovery makes one step per frame, 1>2 and then 2>3, and neither frame counts as full; the
    // fourth frame of the test is the next full one.
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(jex._mode, MODE_INACTIVE);
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(jex._mode, MODE_OK);
    EXPECT_TRUE(runFrame());
    EXPECT_EQ(probe->steps, (std::vector<std::string>{"3>2", "2>1", "1>2", "2>3"}));
}

// Settings applied while the window is inactive (frames run there with
// ticking while paused, or only redraw without it) wait for the window to be
// active again; then the first full frame starts the restart.
TEST_F(WindowModeTest, PresentationRestartRequestedWhileInactiveWaitsForTheActiveWindow) {
    Jex& jex = engine();
    for (const bool bTicking : {true, false}) {
        SCOPED_TRACE(bTicking ? "ticking while paused" : "idle while paused");
        jex.bTickWhilePaused = bTicking;
        probe->steps.clear();
        jex.bActive = false;
        EXPECT_FALSE(runFrame());
        ASSERT_EQ(jex._mode, MODE_INACTIVE);
        jex.bRestartPresentation = true;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(runFrame(), bTicking);
            EXPECT_EQ(jex._mode, MODE_INACTIVE);
            EXPECT_TRUE(jex.bRestartPresentation);
        }
        jex.bActive = true;
        EXPECT_FALSE(runFrame());
        EXPECT_EQ(jex._mode, MODE_OK);
        EXPECT_TRUE(jex.bRestartPresentation);
        // The request survived the return to MODE_OK and is consumed here: 3>2 and 2>1 both happen
        // within this one full frame, which also clears the flag.
        EXPECT_TRUE(runFrame());
        EXPECT_EQ(jex._mode, MODE_LOST);
        EXPECT_FALSE(jex.bRestartPresentation);
        EXPECT_FALSE(runFrame());
        EXPECT_FALSE(runFrame());
        EXPECT_TRUE(runFrame());
        EXPECT_EQ(jex._mode, MODE_OK);
        EXPECT_EQ(probe->steps,
                  (std::vector<std::string>{"3>2", "2>3", "3>2", "2>1", "1>2", "2>3"}));
    }
}

TEST_F(WindowModeTest, InactiveWithoutTickingSleepsAndOnlyRedraws) {
    Jex& jex = engine();
    jex.bTickWhilePaused = false;
    jex.bActive = false;
    const double clockBefore = jex._timeKeeper->now();
    // This frame only makes the step to inactive. Its sleeps are discarded below, so the list
    // holds just the two redraw frames with 500 each.
    runFrame();
    FakeClock::sleeps.clear();
    EXPECT_FALSE(runFrame());
    EXPECT_FALSE(runFrame());
    EXPECT_EQ(FakeClock::sleeps, (std::vector<int32_t>{500, 500}));
    // The clock continues from where the window became inactive.
    jex.bActive = true;
    runFrame();
    EXPECT_EQ(jex._timeKeeper->now(), clockBefore);
}

TEST_F(WindowModeTest, RequestForTheCurrentModeNotifiesNobody) {
    engine().changeJEXmode(MODE_OK);
    EXPECT_TRUE(probe->steps.empty());
    EXPECT_EQ(engine()._mode, MODE_OK);
}

TEST_F(WindowModeTest, ChangesAreRefusedDuringShutdown) {
    engine().bShuttingDown = true;
    engine().changeJEXmode(MODE_LOST);
    EXPECT_EQ(engine()._mode, MODE_OK);
    EXPECT_TRUE(probe->steps.empty());
}

TEST_F(WindowModeTest, DeadAndDetachedObjectsAreNotNotified) {
    ModeProbe dead;
    ModeProbe detached;
    dead.bDead = true;
    detached.bDetached = true;
    // All three objects exist at this point, so the flags alone keep the two local ones from being
    // told.
    engine().changeJEXmode(MODE_INACTIVE);
    EXPECT_TRUE(dead.steps.empty());
    EXPECT_TRUE(detached.steps.empty());
    EXPECT_EQ(probe->steps, std::vector<std::string>{"3>2"});
}

TEST_F(WindowModeTest, ObjectsSeeTheNewModeDuringTheirNotification) {
    // Going from 3 to 1 notifies twice, hence two entries. _mode is already 2 in the first call
    // and 1 in the second, so an object may read it instead of the argument.
    struct Reader : JexBase {
        void onJEXmodeChange(int, int newMode) override { seen.push_back(JEX->_mode == newMode); }
        std::vector<bool> seen;
    } reader;
    engine().changeJEXmode(MODE_LOST);
    EXPECT_EQ(reader.seen, (std::vector<bool>{true, true}));
}

TEST_F(WindowModeTest, FirstFrameRateIsFlooredAndLaterFramesFollowThePeriod) {
    Jex& jex = engine();
    // Nothing advances the fake clock during a frame's work, so the first
    // frame's interval is zero.
    FakeClock::sleepOvershoot = 2;
    runFrame();
    EXPECT_DOUBLE_EQ(jex._fps, 99999.99999999999);
    // Whole-millisecond sleeps end a frame up to 1 ms early.
    for (int i = 0; i < 3; ++i) runFrame();
    // A frame lasts between 0.014 and 0.015 seconds, so the rate lies between about 66.7 and 71.4
    // and the delta within 0.0005 of 0.0145.
    EXPECT_GE(jex._fps, 1.0 / 0.015 - 1e-6);
    EXPECT_LE(jex._fps, 1.0 / 0.014 + 1e-6);
    EXPECT_NEAR(jex.getDeltaTime(), 0.0145, 0.0005 + 1e-9);
}

TEST_F(WindowModeTest, EachFrameRateGoesIntoTheRingAtTheFrameCount) {
    Jex& jex = engine();
    FakeClock::sleepOvershoot = 2;
    // The first frame raises the count to FPS_HISTORY_SIZE - 1 and writes that slot, the second
    // reaches FPS_HISTORY_SIZE and writes slot 0. Rates are stored as int, which cuts 99999.99 to
    // 99999.
    jex._frameCount = Jex::FPS_HISTORY_SIZE - 2;
    runFrame();
    EXPECT_EQ(jex._fpsHistory[Jex::FPS_HISTORY_SIZE - 1], 99999);
    runFrame();
    // Past the end the ring starts again at 0.
    EXPECT_EQ(jex._frameCount, Jex::FPS_HISTORY_SIZE);
    EXPECT_EQ(jex._fpsHistory[0], int(jex._fps));
    EXPECT_GE(jex._fpsHistory[0], 66);
    EXPECT_LE(jex._fpsHistory[0], 72);
    EXPECT_EQ(jex._fpsHistory[1], 0);
}

// One run of the delta test with a frame length of 0.02; SDLK_UNKNOWN means that no key is
// pressed.
struct DeltaCase {
    bool bDebugLocked;
    SDLKey held;
    double expected;
};

class DeltaTimeTest : public EngineFixture, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(DeltaTimeTest, DebugKeysScaleTheFrameDeltaOnlyWhenUnlocked) {
    const DeltaCase& c = GetParam();
    engine().bDebugLocked = c.bDebugLocked;
    if (c.held != SDLK_UNKNOWN) press(c.held);
    input().update();
    setFrameLength(0.02);
    EXPECT_DOUBLE_EQ(engine().getDeltaTime(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DeltaTimeTest,
    ::testing::Values(DeltaCase{true, SDLK_UNKNOWN, 0.02}, DeltaCase{true, SDLK_F11, 0.02},
                      DeltaCase{true, SDLK_F10, 0.02}, DeltaCase{false, SDLK_UNKNOWN, 0.02},
                      DeltaCase{false, SDLK_F11, 0.1}, DeltaCase{false, SDLK_F10, 0.002}));

// The factors do not combine: 0.02 * 5 / 10 would be 0.01, but F11 alone decides, even though F10
// was pressed first.
TEST_F(EngineFixture, F11WinsOverF10) {
    engine().bDebugLocked = false;
    press(SDLK_F10);
    press(SDLK_F11);
    input().update();
    setFrameLength(0.02);
    EXPECT_DOUBLE_EQ(engine().getDeltaTime(), 0.1);
}

}  // namespace
