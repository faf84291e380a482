#include <gtest/gtest.h>

#include <vector>

#include "ConnectionPace.h"
#include "support/PaceClock.h"

namespace {

using std::chrono::milliseconds;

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

// A body that makes progress but only trickles below the game's pace, here
// 4 KiB every 5 s of an upload of 120 KiB, is closed once it is the pause
// time behind that pace, however its bytes keep coming.
TEST(ConnectionPace, ABodyMustKeepTheGamesPace) {
    ConnectionPace trickle(START);
    trickle.beginBody(at(0), 120 << 10, true);
    trickle.partBegun();
    for (int ms = 5000; ms <= 15000; ms += 5000) {
        trickle.moved(ConnectionPace::PROGRESS_BYTES, at(ms));
    }
    // 12 KiB are due 1 s + 6 s after its start.
    EXPECT_EQ(at(7000 + 10000), trickle.deadline());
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
    EXPECT_EQ(at(1000), pace.behindFrom()) << "a connection just taken";
    pace.moved(10, at(500));
    EXPECT_EQ(at(1000), pace.behindFrom()) << "a trickle is no progress";
    pace.beginReply(at(800));
    EXPECT_EQ(at(1800), pace.behindFrom());
    pace.moved(ConnectionPace::PROGRESS_BYTES, at(1700));
    EXPECT_EQ(at(2700), pace.behindFrom());
    EXPECT_EQ(at(1700), pace.lastProgress());
}

// A body is judged as a whole: it is behind once less of it has arrived
// than at its due pace since its first ROOM_SILENCE, however its bytes come.
// Its due pace is GAME_PACE, or for a large body the pace that brings it
// whole in BODY_TIME.
TEST(ConnectionPace, ABodyIsBehindOnceItFallsBelowItsDuePace) {
    constexpr uint64_t LARGE = 64 << 20;
    const double LARGE_MS_PER_BYTE = double(ConnectionPace::BODY_TIME.count()) / LARGE;
    struct Case {
        uint64_t length;
        uint64_t arrived;
        double behindFromMs;
    };
    const Case cases[] = {
        {1000, 0, 1000},
        {120 << 10, 512, 1250},
        {120 << 10, 10240, 6000},
        {120 << 10, 120 << 10, 61000},
        {LARGE, 1 << 20, 1000 + (1 << 20) * LARGE_MS_PER_BYTE},
        {LARGE, LARGE / 2, 1000 + ConnectionPace::BODY_TIME.count() / 2.0},
        {LARGE, 2 * LARGE, 1000 + double(ConnectionPace::BODY_TIME.count())},
    };
    for (const Case& c : cases) {
        ConnectionPace pace(START - milliseconds(500));
        pace.beginBody(START, c.length);
        pace.moved(size_t(c.arrived), at(100));
        const std::chrono::duration<double, std::milli> behind = pace.behindFrom() - START;
        EXPECT_NEAR(c.behindFromMs, behind.count(), 0.001) << c.length << " " << c.arrived;
        pace.beginReply(at(300));
        EXPECT_EQ(at(1300), pace.behindFrom()) << "once answered";
    }
}

// A body to be stored that stores nothing, none of its parts begun, is
// behind once it had ROOM_SILENCE from its start to begin one, however fast
// its bytes come; once a part began, its pace is judged as any body's.
TEST(ConnectionPace, ABodyThatStoresNothingIsBehindOnceItHadTimeToBeginAPart) {
    ConnectionPace upload(START);
    upload.beginBody(at(100), 120 << 10, true);
    upload.moved(60 << 10, at(200));
    EXPECT_EQ(at(1100), upload.behindFrom());
    upload.partBegun();
    EXPECT_EQ(at(100 + 1000 + 30000), upload.behindFrom());

    // A body read for no upload is judged by its pace alone.
    ConnectionPace dropped(START);
    dropped.beginBody(at(100), 120 << 10);
    dropped.moved(60 << 10, at(200));
    EXPECT_EQ(at(100 + 1000 + 30000), dropped.behindFrom());

    // Its reply is judged as any reply.
    ConnectionPace answered(START);
    answered.beginBody(at(100), 120 << 10, true);
    answered.beginReply(at(300));
    EXPECT_EQ(at(1300), answered.behindFrom());
}

// Crowds that hold the places while a connection waits, each connection
// sending a first piece with its head and then pieces at a steady pace: one
// of 64 MiB bodies, 4 KiB every 0.8 s, which could never be whole in time;
// one of 120 KiB bodies, 4 KiB every 8 s, which could, but holds its place
// for less than a player sends; one of 300 KiB bodies, 4 KiB and then
// 1.1 KiB every second. Each is behind from some time on, while an honest
// upload of a 100 KB crash report at 2 KiB/s never is, from its first byte
// to its last.
TEST(ConnectionPace, ASlowHonestUploadOutlastsCrowdsOfSlowSenders) {
    struct Crowd {
        uint64_t length;
        size_t piece;
        int pieceEveryMs;
        int behindFromMs;
    };
    for (const Crowd& crowd : {Crowd{64 << 20, 4096, 800, 2000}, Crowd{120 << 10, 4096, 8000, 4000},
                               Crowd{300 << 10, 1126, 1000, 7000}}) {
        std::vector<ConnectionPace> senders(256, ConnectionPace(START));
        for (ConnectionPace& sender : senders) {
            sender.beginBody(at(0), crowd.length);
            sender.moved(4096, at(0));
        }
        constexpr uint64_t UPLOAD = 100000;
        ConnectionPace honest(START);
        honest.beginBody(at(0), UPLOAD);
        uint64_t uploaded = 0;
        for (int ms = 0; uploaded < UPLOAD; ms += 100) {
            if (ms > 0 && ms % crowd.pieceEveryMs == 0) {
                for (ConnectionPace& sender : senders) sender.moved(crowd.piece, at(ms));
            }
            if (ms % 1000 == 0) {
                honest.moved(2048, at(ms));
                uploaded += 2048;
            }
            ASSERT_GT(honest.behindFrom(), at(ms)) << ms;
            if (ms < crowd.behindFromMs) continue;
            for (const ConnectionPace& sender : senders) {
                ASSERT_LE(sender.behindFrom(), at(ms)) << crowd.length << " at " << ms;
            }
        }
    }
}

// What the share rule weighs: whether the request is still read, and what
// the connection brought since it was taken, its head included.
TEST(ConnectionPace, KnowsWhatItBroughtSinceItWasTaken) {
    ConnectionPace pace(START);
    EXPECT_TRUE(pace.isReading());
    pace.moved(300, at(100));
    pace.beginBody(at(200), 1000);
    EXPECT_TRUE(pace.isReading());
    pace.moved(1000, at(300));
    pace.beginReply(at(400));
    EXPECT_FALSE(pace.isReading());
    pace.beginLinger(at(500));
    EXPECT_FALSE(pace.isReading());
    EXPECT_EQ(START, pace.taken());
    EXPECT_EQ(1300u, pace.movedSinceTaken());
}

}  // namespace
