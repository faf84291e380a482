#include <gtest/gtest.h>

#include <vector>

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
    steady.beginBody(at(100), 1 << 20);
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
    trickle.beginBody(at(0), 1 << 20);
    for (int ms = 100; ms < 10000; ms += 100) trickle.moved(1, at(ms));
    EXPECT_EQ(at(10000), trickle.deadline());
}

TEST(ConnectionPace, LingerHasAFixedTime) {
    ConnectionPace pace(START);
    pace.beginLinger(at(300));
    pace.moved(100000, at(400));
    EXPECT_EQ(at(1300), pace.deadline());
}

// Outside a body, a connection may make room only after its own silence,
// counted from its last progress, and never before it had the time to send.
TEST(ConnectionPace, RoomComesFromSilenceOutsideABody) {
    ConnectionPace pace(START);
    EXPECT_EQ(at(1000), pace.roomFrom()) << "a connection just taken";
    pace.moved(10, at(500));
    EXPECT_EQ(at(1000), pace.roomFrom()) << "a trickle is no progress";
    pace.beginReply(at(800));
    EXPECT_EQ(at(1800), pace.roomFrom());
    pace.moved(ConnectionPace::PROGRESS_BYTES, at(1700));
    EXPECT_EQ(at(2700), pace.roomFrom());
    EXPECT_EQ(at(1700), pace.lastProgress());
}

// A body is judged as a whole: it may make room once less of it has arrived
// than the share of the body time that has passed, however its bytes come,
// and never before it had the time to send.
TEST(ConnectionPace, ABodyMayMakeRoomOnceItIsBehindAsAWhole) {
    ConnectionPace pace(START);
    pace.beginBody(at(0), 1000);
    EXPECT_EQ(at(1000), pace.roomFrom());
    pace.moved(500, at(100));
    EXPECT_EQ(START + ConnectionPace::BODY_TIME / 2, pace.roomFrom());
    pace.moved(500, at(200));
    EXPECT_EQ(START + ConnectionPace::BODY_TIME, pace.roomFrom());
    pace.beginReply(at(300));
    EXPECT_EQ(at(1300), pace.roomFrom());
}

// A crowd of slow senders, each sending 4 KiB every 0.8 s of a 64 MiB body,
// holds the places while a connection waits: every one of them may make
// room once it had the time to send, while an honest upload of a 100 KB
// crash report at 2 KiB/s never may, from its first byte to its last.
TEST(ConnectionPace, ASlowHonestUploadOutlastsACrowdOfSlowSenders) {
    std::vector<ConnectionPace> crowd(256, ConnectionPace(START));
    for (ConnectionPace& sender : crowd) sender.beginBody(at(0), 64 << 20);
    constexpr uint64_t UPLOAD = 100000;
    ConnectionPace honest(START);
    honest.beginBody(at(0), UPLOAD);
    uint64_t uploaded = 0;
    for (int ms = 0; uploaded < UPLOAD; ms += 100) {
        if (ms % 800 == 0) {
            for (ConnectionPace& sender : crowd) sender.moved(4096, at(ms));
        }
        if (ms % 1000 == 0) {
            honest.moved(2048, at(ms));
            uploaded += 2048;
        }
        if (ms < ConnectionPace::ROOM_SILENCE.count()) continue;
        for (const ConnectionPace& sender : crowd) ASSERT_LE(sender.roomFrom(), at(ms)) << ms;
        ASSERT_GT(honest.roomFrom(), at(ms)) << ms;
    }
}

}  // namespace
