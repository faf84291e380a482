/*
 * Paces frames: start sets both ticks, then each wait sleeps and moves them on.
 */
#include "core/FrameTimer.h"

#include "core/Jex.h"
#include "core/TimeKeeper.h"

void FrameTimer::start(double period) {
    _lastTick = _prevTick = JEX->_timeKeeper->now();
    _period = period;
}

double FrameTimer::elapsed() const {
    return JEX->_timeKeeper->now() - _lastTick;
}

void FrameTimer::wait() {
    const TimeKeeper* clock = JEX->_timeKeeper.get();
    const double frameEnd = _lastTick + _period;
    double remaining = frameEnd - clock->now();
    if (remaining > 0.0) {
        remaining -= clock->_sleepGranularity;
        // With 5 ms left and a granularity of 2 ms this sleeps about 3 ms; with 1 ms left, 1 ms.
        clock->sleep(remaining > 0.0 ? static_cast<int>(remaining * 1000.0) : 1);
    }
    _lateness = clock->now() - frameEnd;
    _prevTick = _lastTick;
    _lastTick = clock->now();
}
