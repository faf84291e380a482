#pragma once

#include <chrono>

#include "LogClock.h"

// A server log's clock that moves only when a test sets it: seconds, and
// the date and time they stand for, from 2023-11-14T22:13:20Z on.
struct SetLogClock : LogClock {
    static constexpr std::time_t START_UTC = 1700000000;

    double at = 0.0;

    double seconds() const override { return at; }
    std::chrono::system_clock::time_point utc() const override {
        return std::chrono::system_clock::from_time_t(START_UTC) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(at));
    }
};
