/*
 * Reads the steady clock for durations and the system clock for line stamps.
 */
#include "LogClock.h"

double LogClock::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::system_clock::time_point LogClock::utc() const {
    return std::chrono::system_clock::now();
}
