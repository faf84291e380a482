/*
 * Converts between calendar dates, a signed 64-bit count of seconds and the two 32-bit halves that
 * store it. Dates come in as local time but are printed in UTC.
 */
#include "core/TimeValue.h"

#include <ctime>

TimeValue::TimeValue(int64_t seconds) {
    set(seconds);
}

TimeValue::TimeValue(int year, int month, int day, int hour, int minute, int second, int isDst) {
    struct tm date = {};
    // The tm structure counts years from 1900 and months from 0, so May 2009 becomes 109 and 4.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    date.tm_isdst = isDst;
    set(static_cast<int64_t>(mktime(&date)));
}

TimeValue TimeValue::now() {
    return TimeValue(static_cast<int64_t>(time(nullptr)));
}

void TimeValue::set(int64_t seconds) {
    // Going through unsigned keeps the bits of times before 1970: -1 fills both halves with ones,
    // and get() turns them back into -1.
    uint64_t bits = static_cast<uint64_t>(seconds);
    _low = static_cast<uint32_t>(bits);
    _high = static_cast<uint32_t>(bits >> 32);
}

int64_t TimeValue::get() const {
    return static_cast<int64_t>((static_cast<uint64_t>(_high) << 32) | _low);
}

// The whole 64-bit count is formatted, so times from 2038 on print as
// themselves rather than wrapping back to 1901.
UString TimeValue::toText() const {
    time_t seconds = static_cast<time_t>(get());
    struct tm date;
    if (!gmtime_r(&seconds, &date)) return UString();
    char buffer[256];
    size_t length = strftime(buffer, sizeof buffer, "%Y-%m-%d %H.%M.%S", &date);
    return UString(buffer, length);
}
