#pragma once

#include <chrono>
#include <cstddef>

// The time rules of one connection: when it has taken too long, and whether
// it may be dropped to make room for a connection that waits to be taken.
//
// A connection makes progress when it is taken, when it moves on to its
// body, its reply or its lingering, and each time PROGRESS_BYTES more of its
// body have arrived or of its reply have gone. Its client has HEAD_TIME from
// the connection's start to send the whole request head; then it may go at
// most PAUSE_TIME without progress, so a body must arrive at a rate of
// PROGRESS_BYTES per PAUSE_TIME at least, however its bytes are spread; a
// connection lingers LINGER_TIME. When connections wait to be taken and no
// place is free, one that has made no progress for ROOM_SILENCE may be
// dropped for them: only its own silence counts, and never before it had
// the time to send.
class ConnectionPace {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr std::chrono::milliseconds HEAD_TIME{2000};
    static constexpr std::chrono::milliseconds PAUSE_TIME{10000};
    static constexpr std::chrono::milliseconds LINGER_TIME{1000};
    static constexpr std::chrono::milliseconds ROOM_SILENCE{1000};
    static constexpr size_t PROGRESS_BYTES = 4096;

    explicit ConnectionPace(TimePoint taken);

    void beginBody(TimePoint now) { begin(Phase::PACED, now); }
    void beginReply(TimePoint now) { begin(Phase::PACED, now); }
    void beginLinger(TimePoint now) { begin(Phase::LINGER, now); }
    // Bytes of the body arrived, or of the reply went.
    void moved(size_t bytes, TimePoint now);

    // When the connection has taken too long.
    TimePoint deadline() const;
    // From when it may be dropped for a waiting connection.
    TimePoint roomFrom() const { return _progress + ROOM_SILENCE; }
    TimePoint lastProgress() const { return _progress; }

private:
    enum class Phase { HEAD, PACED, LINGER };

    void begin(Phase phase, TimePoint now);

    Phase _phase = Phase::HEAD;
    TimePoint _started;
    TimePoint _progress;
    size_t _sinceProgress = 0;
};
