#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The time rules of one connection: when it has taken too long, and whether
// it may be dropped to make room for a connection that waits to be taken.
//
// A connection makes progress when it is taken, when it moves on to its
// body, its reply or its lingering, and each time PROGRESS_BYTES more of its
// body have arrived or of its reply have gone. Its client has HEAD_TIME from
// the connection's start to send the whole request head; then it may go at
// most PAUSE_TIME without progress, so a body must arrive at a rate of
// PROGRESS_BYTES per PAUSE_TIME at least, however its bytes are spread; a
// connection lingers LINGER_TIME.
//
// When connections wait to be taken and no place is free, a connection may
// be dropped for them once it is behind, and never before it had the time to
// send (ROOM_SILENCE):
// - a body is judged as a whole: it is behind once less of it has arrived
//   than the share of BODY_TIME that has passed since it began, so that a
//   small upload on a slow link keeps its place while a body that trickles
//   in too slowly to ever be whole in that time does not, however steadily
//   its bytes come;
// - any other stage is behind after ROOM_SILENCE without progress.
class ConnectionPace {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr std::chrono::milliseconds HEAD_TIME{2000};
    static constexpr std::chrono::milliseconds PAUSE_TIME{10000};
    static constexpr std::chrono::milliseconds LINGER_TIME{1000};
    static constexpr std::chrono::milliseconds ROOM_SILENCE{1000};
    // Five minutes bring a crash report's screenshot over a slow modem, and
    // the largest body over a link of 220 KiB/s.
    static constexpr std::chrono::milliseconds BODY_TIME{300000};
    static constexpr size_t PROGRESS_BYTES = 4096;

    explicit ConnectionPace(TimePoint taken);

    // A body of length bytes begins.
    void beginBody(TimePoint now, uint64_t length);
    void beginReply(TimePoint now) { begin(Phase::PACED, now); }
    void beginLinger(TimePoint now) { begin(Phase::LINGER, now); }
    // Bytes of the body arrived, or of the reply went.
    void moved(size_t bytes, TimePoint now);

    // When the connection has taken too long.
    TimePoint deadline() const;
    // From when it may be dropped for a waiting connection, if nothing more
    // arrives: the earliest of those is the one most behind.
    TimePoint roomFrom() const;
    TimePoint lastProgress() const { return _progress; }

private:
    enum class Phase { HEAD, PACED, LINGER };

    void begin(Phase phase, TimePoint now);

    Phase _phase = Phase::HEAD;
    TimePoint _started;
    TimePoint _progress;
    size_t _sinceProgress = 0;
    // The body's length and what of it has arrived, while it arrives.
    uint64_t _bodyLength = 0;
    uint64_t _bodyArrived = 0;
};
