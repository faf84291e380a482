#pragma once

#include <cstdint>

#include "shell/ContextMenuScreen.h"

class MenuButton;
class MessageLog;
class ProgressBar;

// The wizard's second page: it averages the frame rate over three seconds
// and enables Next only when the average reaches MIN_NETWORK_FPS, so that a
// machine too slow for network games cannot finish the wizard.
class ContextNetSpeedTest : public ContextMenuScreen {
public:
    enum { STATE_MEASURING = 1, STATE_RESULT = 2 };
    static constexpr double MEASURE_SECONDS = 3.0;
    static constexpr float MIN_NETWORK_FPS = 20.0f;

    ContextNetSpeedTest();
    ~ContextNetSpeedTest() override;

    // The children tick, then one frame of measuring and Next.
    void tickContents(double t, double dt) override;

    MessageLog* _log = nullptr;
    MenuButton* _nextButton = nullptr;
    ProgressBar* _progressBar = nullptr;
    float _fpsSum = 0.0f;
    int32_t _fpsFrames = 0;

private:
    void measure();
    void showResult();
};
