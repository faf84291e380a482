#pragma once

#include <chrono>

// Where a server's log takes its times: seconds on a clock that never goes
// back, which its budget and its minutes run on, and the date and time its
// lines are stamped with. The system's own clocks, unless a server that
// keeps a clock of its own, or a test, says otherwise.
class LogClock {
public:
    virtual ~LogClock() = default;
    virtual double seconds() const;
    virtual std::chrono::system_clock::time_point utc() const;
};
