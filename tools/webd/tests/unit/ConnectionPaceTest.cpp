#include <gtest/gtest.h>

#include "ConnectionPace.h"

namespace {

using std::chrono::milliseconds;
using TimePoint = ConnectionPace::TimePoint;

const TimePoint START = TimePoint() + std::chrono::hours(1);

TimePoint at(int ms) {
    return START + milliseconds(ms);
}

// The head must be whole in time, however its bytes come.
TEST(ConnectionPace, HeadHasAFixedTime) {
    ConnectionPace pace(START);
    EXPECT_EQ(at(2000), pace.deadline());
    pace.moved(8000, at(1500));
    EXPECT_EQ(at(2000), pace.deadline());
}

// A body, or a reply, keeps going while each PROGRESS_BYTES arrive within
// the pause time, in one piece or in many; a trickle below it runs out.
TEST(ConnectionPace, BodyMustKeepItsPace) {
    ConnectionPace steady(START);
    steady.beginBody(at(100));
    EXPECT_EQ(at(10100), steady.deadline());
    for (int ms = 1000; ms <= 30000; ms += 1000)
        steady.moved(ConnectionPace::PROGRESS_BYTES, at(ms));
    EXPECT_EQ(at(40000), steady.deadline());

    ConnectionPace pieces(START);
    pieces.beginReply(at(0));
    pieces.moved(ConnectionPace::PROGRESS_BYTES - 1, at(5000));
    EXPECT_EQ(at(10000), pieces.deadline());
    pieces.moved(1, at(6000));
    EXPECT_EQ(at(16000), pieces.deadline());

    // A byte every 100 ms is 100 bytes in the pause time.
    ConnectionPace trickle(START);
    trickle.beginBody(at(0));
    for (int ms = 100; ms < 10000; ms += 100) trickle.moved(1, at(ms));
    EXPECT_EQ(at(10000), trickle.deadline());
}

TEST(ConnectionPace, LingerHasAFixedTime) {
    ConnectionPace pace(START);
    pace.beginLinger(at(300));
    pace.moved(100000, at(400));
    EXPECT_EQ(at(1300), pace.deadline());
}

// A connection may make room only after its own silence, counted from its
// last progress, and never before it had the time to send.
TEST(ConnectionPace, RoomComesFromSilenceOnly) {
    ConnectionPace pace(START);
    EXPECT_EQ(at(1000), pace.roomFrom()) << "a connection just taken";
    pace.moved(10, at(500));
    EXPECT_EQ(at(1000), pace.roomFrom()) << "a trickle is no progress";
    pace.beginBody(at(800));
    EXPECT_EQ(at(1800), pace.roomFrom());
    pace.moved(ConnectionPace::PROGRESS_BYTES, at(1700));
    EXPECT_EQ(at(2700), pace.roomFrom());
    EXPECT_EQ(at(1700), pace.lastProgress());
}

}  // namespace
