#pragma once

#include <cstdint>
#include <vector>

// A millisecond counter that only moves when told to, and a sleep that moves
// it: clock-driven code runs in tests without waiting. The extra cost of a
// sleep models a platform whose sleeps overshoot.
struct FakeClock {
    static inline uint32_t ticks = 1000;
    static inline int32_t sleepOvershoot = 0;
    static inline std::vector<int32_t> sleeps;

    static uint32_t now() { return ticks; }
    static void sleep(int32_t milliseconds) {
        sleeps.push_back(milliseconds);
        ticks += milliseconds + sleepOvershoot;
    }
    static void reset(int32_t overshoot = 0) {
        ticks = 1000;
        sleepOvershoot = overshoot;
        sleeps.clear();
    }
};
