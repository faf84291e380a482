#pragma once

// The frame limiter: at the end of every frame it sleeps for the rest of the
// frame period, waking early by the clock's sleep granularity, and it keeps
// the start of the current and of the previous frame, from which the engine
// takes its frame time and frame delta. All values are seconds on the engine
// clock. A frame is scheduled from the end of the previous wait, so a long
// frame is not made up for later.
class FrameTimer {
public:
    // Both ticks become the current time; the new period counts from the
    // next wait.
    void start(double period);
    double elapsed() const;
    void wait();

    // How far the last wait overshot the scheduled frame end (negative when
    // it woke early).
    double _lateness = 0.0;
    double _lastTick = 0.0;
    double _prevTick = 0.0;
    double _period = 0.0;
};
