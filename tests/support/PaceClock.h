#pragma once

#include <chrono>

#include "ConnectionPace.h"

// The clock of the web server's tests and benchmarks (the steady clock of
// the server's pace and log): times in milliseconds after a start an hour
// past the clock's epoch, so that a time a little before the start is valid
// too.
using TimePoint = ConnectionPace::TimePoint;

inline const TimePoint START = TimePoint() + std::chrono::hours(1);

inline TimePoint at(int ms) {
    return START + std::chrono::milliseconds(ms);
}
