/*
 * Turns a millisecond counter into engine seconds by subtracting the paused time that
 * onJEXmodeChange adds up. The constructor first measures the shortest sleep, using the counter
 * and sleeper already stored by its initialiser list.
 */
#include "core/TimeKeeper.h"

#include "core/Jex.h"
#include "core/Logger.h"

JEX_REGISTER_CLASS_BY_NAME(TimeKeeper, "TimeKeeper", TimeKeeper, Creation::NONE);

TimeKeeper::TimeKeeper(TickSource ticks, Sleeper sleeper) : _ticks(ticks), _sleeper(sleeper) {
    logComponent("TimeKeeper", "Starting...");
    measureGranularity();
    logComponent("TimeKeeper",
                 formatString("Sleep() granularity: %.3lf ms.", _sleepGranularity * 1000.0));
    _tickOrigin = _ticks();
    logComponent("TimeKeeper", formatString("getTickCount() origin: %lu.",
                                            static_cast<unsigned long>(_tickOrigin)));
    logComponent("TimeKeeper", "Started.");
}

TimeKeeper::~TimeKeeper() = default;

// One 1-ms sleep timed ten times; the shortest is what a sleep really costs
// at the counter's resolution. A machine so loaded that even that takes a
// second gets no correction at all.
void TimeKeeper::measureGranularity() {
    double minimum = 999.0;
    for (int i = 0; i < 10; ++i) {
        // This untimed sleep makes the timed interval start just after a wake-up, not at a random
        // point within a timer step.
        sleep(1);
        const double t1 = now();
        sleep(1);
        const double t2 = now();
        if (t2 - t1 < minimum) minimum = t2 - t1;
    }
    if (minimum < 1.0) _sleepGranularity = minimum;
}

void TimeKeeper::onJEXmodeChange(int oldMode, int newMode) {
    const bool bTickWhilePaused = JEX && JEX->bTickWhilePaused;
    const int pauseMode = bTickWhilePaused ? MODE_LOST : MODE_INACTIVE;
    // Only a direct step between the pause mode and the next higher number counts; other mode
    // changes leave the clock alone.
    if (newMode == pauseMode && oldMode == pauseMode + 1) {
        _discardStart = rawSeconds();
        logComponent("onJEXmodeChange",
                     formatString("Starting to discard time at %.3lf.", _discardStart));
    } else if (oldMode == pauseMode && newMode == pauseMode + 1) {
        // Both marks use the raw clock, because now() already has earlier pauses taken off. With 5
        // s discarded before, a pause from raw 100 to 130 makes the total 35, so now() resumes at
        // 95, where the pause began.
        _discardedTime = rawSeconds() - _discardStart + _discardedTime;
        logComponent("onJEXmodeChange",
                     formatString("Discarded time is now %.3lf.", _discardedTime));
    }
}
