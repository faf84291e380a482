/*
 * Checks that a count of seconds since 1970 survives storage, prints as UTC text and can be built
 * from a calendar date or the system clock. The text and storage tests run over tables of values,
 * many of them at the edges of 32-bit time. The calendar test changes the TZ variable, which is
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/TimeValue.h"

namespace {

struct TimeTextCase {
    int64_t seconds;
    const char* text;
};

class TimeValueTextTest : public testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeValueTextTest, PrintsUtcDateAndTime) {
    EXPECT_EQ(std::string(GetParam().text), TimeValue(GetParam().seconds).toText().str());
}

INSTANTIATE_TEST_SUITE_P(Dates, TimeValueTextTest,
                         testing::Values(TimeTextCase{0, "1970-01-01 00.00.00"},
                                         TimeTextCase{1242741807, "2009-05-19 14.03.27"},
                                         TimeTextCase{-1, "1969-12-31 23.59.59"},
                                         // Past the end of 32-bit time.
                                         TimeTextCase{2147483648LL, "2038-01-19 03.14.08"},
                                         TimeTextCase{4102444800LL, "2100-01-01 00.00.00"}));

class TimeValueHalvesTest : public testing::TestWithParam<int64_t> {};

TEST_P(TimeValueHalvesTest, CountSurvivesTheTwoHalves) {
    TimeValue value;
    value.set(GetParam());
    EXPECT_EQ(GetParam(), value.get());
    EXPECT_EQ(GetParam(), TimeValue(GetParam()).get());
}

// The values sit where splitting a 64-bit count can go wrong. A low half read as signed would turn
// 0x80000000 negative, and 0xFFFFFFFF must not come back as -1.
INSTANTIATE_TEST_SUITE_P(Counts, TimeValueHalvesTest,
                         testing::Values(int64_t{0}, int64_t{-1}, int64_t{0x7FFFFFFF},
                                         int64_t{0x80000000}, int64_t{0xFFFFFFFF},
                                         int64_t{0x100000000}, int64_t{-0x100000001}, INT64_MAX,
                                         INT64_MIN));

// Runs a check with the process's time zone set to zone, restoring it after.
class TimeZoneTest : public testing::Test {
protected:
    void TearDown() override {
        if (_hadZone) {
            setenv("TZ", _savedZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // The old value is copied before setenv, which may invalidate the pointer from getenv. The C
    // library takes up the new zone at tzset.
    void useZone(const char* zone) {
        const char* old = getenv("TZ");
        _hadZone = old != nullptr;
        if (old) _savedZone = old;
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool _hadZone = false;
    std::string _savedZone;
};

TEST_F(TimeZoneTest, CalendarDateIsReadAsLocalTime) {
    useZone("UTC0");
    EXPECT_EQ(1242741807, TimeValue(2009, 5, 19, 14, 3, 27, 0).get());
    useZone("EST5");
    // EST5 lies five hours behind UTC with no summer time, so 9:03 there is the same moment as
    // 14:03 UTC. The text is still printed in UTC.
    EXPECT_EQ(1242741807, TimeValue(2009, 5, 19, 9, 3, 27, 0).get());
    EXPECT_EQ("2009-05-19 14.03.27", TimeValue(2009, 5, 19, 9, 3, 27, 0).toText().str());
}

// Two readings of the clock enclose the tested one, so a second that ticks over in between does no
// harm.
TEST(TimeValueNow, IsTheSystemClock) {
    const int64_t before = time(nullptr);
    const int64_t now = TimeValue::now().get();
    EXPECT_LE(before, now);
    EXPECT_LE(now, int64_t(time(nullptr)));
}

}  // namespace
