/*
 * Measures the frame rate while the page is shown and lets the player go on only if it is high
 * enough. The constructor enters the measuring state with Next disabled; each tick in that state
 * adds one sample and shortens the bar, until the time is up and the result is written to the log.
 * The change to the result state ends the sampling, after which the page only waits for its
 * buttons.
 */
#include "screens/ContextNetSpeedTest.h"

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "particles/Explosion.h"
#include "screens/ContextNetConfig.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ProgressBar.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"

namespace {

// A burst behind the page as it opens.
constexpr int32_t kSparks = 50;
constexpr float kTravelMin = 50.0f;
constexpr float kTravelMax = 500.0f;
// Lifetimes of 0.333 to 0.5 s.
constexpr double kRateMin = 2.0;
constexpr double kRateMax = 3.0;
constexpr float kSizeMin = 4.0f;
constexpr float kSizeMax = 10.0f;

}  // namespace

ContextNetSpeedTest::ContextNetSpeedTest() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    addChild(new Explosion(kSparks, 0.0f, 0.0f, 0.0f, kTravelMin, kTravelMax, 0.0f, kTwoPi,
                           kRateMin, kRateMax, kSizeMin, kSizeMax, kWhite));
    MenuScreenLayout::addTitle(this, TEXT_FPSTESTTITLE);
    _log = new MessageLog();
    _log->centreOnView();
    _log->addMessage(MenuScreenLayout::text(TEXT_FPSTESTINTRO1));
    _log->addMessage(MenuScreenLayout::text(TEXT_FPSTESTINTRO2));
    addChild(_log);
    MenuScreenLayout::addBackButton(this, TEXT_CANCEL);
    _nextButton =
        MenuScreenLayout::addBottomButton(this, MenuScreenLayout::rightButtonX(), TEXT_NEXT);
    _nextButton->bDisabled = true;
    auto* bar = findResource<Texture>("percentageBar");
    _progressBar = new ProgressBar(bar, 0, 1);
    _progressBar->position = Vec3(0.0f, -Camera::quarterHeight(), 0.0f);
    _progressBar->updateVisuals();
    addChild(_progressBar);
    setState(STATE_MEASURING, 0.0);
}

ContextNetSpeedTest::~ContextNetSpeedTest() = default;

void ContextNetSpeedTest::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    if (state == STATE_MEASURING) measure();
    // The button can be activated only after showResult() has enabled it, so the configuration
    // page is not reached from a failed test.
    if (_nextButton->consumeActivated()) {
        bFinished = true;
        GLOBAL->_contextManager->pushContext(new ContextNetConfig());
    }
}

// Adds one sample per tick, so the result is the mean of the engine's own figure over the ticks.
// After 1 s the bar stands at (1 - 3) / -3, about 0.67.
void ContextNetSpeedTest::measure() {
    _fpsSum += float(JEX->_fps);
    ++_fpsFrames;
    // Full at the start, empty after the measuring time.
    _progressBar->setFraction(float((timeInState - MEASURE_SECONDS) / -MEASURE_SECONDS));
    // The comparison comes after the sample is added, so showResult() has at least one frame to
    // divide by.
    if (timeInState > MEASURE_SECONDS) showResult();
}

void ContextNetSpeedTest::showResult() {
    const float average = _fpsSum / float(_fpsFrames);
    _log->addMessage(formatString(JEX->_language->getText(TEXT_FPSTESTRESULT), double(average)));
    // An average of exactly 20 passes.
    if (average >= MIN_NETWORK_FPS) {
        _log->addMessage(MenuScreenLayout::text(TEXT_SUCCESS));
        _nextButton->bDisabled = false;
    } else {
        _log->addMessage(MenuScreenLayout::text(TEXT_FPSTESTFAIL1));
        _log->addMessage(
            formatString(JEX->_language->getText(TEXT_FPSTESTFAIL2), double(MIN_NETWORK_FPS)));
        _log->addMessage(MenuScreenLayout::text(TEXT_FAILED));
    }
    // Leaving the measuring state keeps measure() from running again and adding the result to the
    // log a second time.
    setState(STATE_RESULT, 0.0);
    _progressBar->bHidden = true;
}
