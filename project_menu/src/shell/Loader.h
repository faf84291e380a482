#pragma once

#include <cstdint>

#include "gfx/Context.h"

class ProgressBar;

// The last step performed, counted from 1; only the loading screen writes it
// and nothing resets it, so the resources are loaded once per process.
extern int32_t loadStep;

// The first screen of the stack: it performs one loading step per frame and
// shows the share of steps done on a progress bar. Its closing steps apply
// the settings, choose the language and run the post-loader; then it
// finishes, and the stack removes it once every screen above it has closed.
class Loader : public Context {
public:
    Loader();

    void tickContents(double t, double dt) override;

    // Counting (bCountOnly): the number of steps whose condition holds now,
    // performing nothing. Otherwise performs the next step and returns its
    // number, or the total once every step is done.
    int32_t loadStuff(bool bCountOnly);

    ProgressBar* _progressBar = nullptr;
    int32_t _numSteps = 0;
};
