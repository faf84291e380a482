#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "files/FileSystem.h"

// The engine clock: the platform's millisecond counter in seconds, less the
// time during which the engine was paused, so that nothing jumps forward
// after a pause. It also knows how long the shortest sleep really takes,
// which the frame limiter subtracts from its waits.
//
// It is an engine object only to hear the window-mode steps; it never stands
// in an object tree.
class TimeKeeper : public JexBase {
    JEX_DECLARE_CLASS()

public:
    using TickSource = uint32_t (*)();
    using Sleeper = void (*)(int32_t milliseconds);

    // Measures the sleep granularity (sleeping at least 20 ms). Tests supply
    // their own counter and sleep; the program uses the platform's.
    explicit TimeKeeper(TickSource ticks = getTicks, Sleeper sleeper = sleepMs);
    ~TimeKeeper() override;

    // Seconds on the engine clock.
    double now() const { return rawSeconds() - _discardedTime; }
    void sleep(int32_t milliseconds) const { _sleeper(milliseconds); }

    // Starts or ends a pause: on the steps into and out of the inactive
    // window when frames stop while inactive, otherwise on the steps into
    // and out of a lost presentation.
    void onJEXmodeChange(int oldMode, int newMode) override;

    double _sleepGranularity = 0.0;
    double _discardStart = 0.0;
    double _discardedTime = 0.0;
    uint32_t _tickOrigin = 0;

private:
    double rawSeconds() const { return _ticks() / 1000.0; }
    void measureGranularity();

    TickSource _ticks;
    Sleeper _sleeper;
};
