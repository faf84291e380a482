#pragma once

#include <cstdint>

#include "core/UString.h"

// A calendar time: signed seconds since 1970-01-01 00:00 UTC, kept as two
// 32-bit halves.
class TimeValue {
public:
    TimeValue(int64_t seconds = 0);
    // A date read as local time (month 1 to 12); isDst as mktime takes it:
    // positive in daylight-saving time, 0 outside it, negative to look it up.
    TimeValue(int year, int month, int day, int hour, int minute, int second, int isDst);

    // The current system time.
    static TimeValue now();

    void set(int64_t seconds);
    int64_t get() const;

    // The time in UTC as "2009-05-19 14.03.27"; empty for a time too far out
    // for the calendar.
    UString toText() const;

private:
    uint32_t _low = 0;
    uint32_t _high = 0;
};
