#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The time rules of one connection: when it has taken too long, and whether
// it is behind, so that it may be dropped for a connection that waits to be
// taken (RoomPolicy says which goes).
//
// The game sends a body in one write, as fast as its link carries it, and
// even the slowest link it meets carries GAME_PACE: a body's due pace is the
// faster of GAME_PACE and the pace that brings it whole within BODY_TIME.
//
// A connection makes progress when it is taken, when it moves on to its
// body, its reply or its lingering, and each time PROGRESS_BYTES more of its
// body have arrived or of its reply have gone. Its client has HEAD_TIME from
// the connection's start to send the whole request head; then it may go at
// most PAUSE_TIME without progress; a body must moreover keep its due pace,
// judged as a whole: it is closed once it is PAUSE_TIME behind it. A
// connection lingers LINGER_TIME.
//
// A connection is behind, and may make room for a waiting one, once it had
// the time to send (ROOM_SILENCE) and:
// - for a body to be stored, while none of its parts has begun: it stores
//   nothing, however fast its bytes come. A client's upload begins its
//   first part within the body's first few hundred bytes, so ROOM_SILENCE
//   from the body's start is ample for one on the slowest link;
// - for any other body, judged as a whole, once less of it has arrived than
//   it would have at its due pace since its first ROOM_SILENCE. So an upload
//   of the game's keeps its place on the slowest link, while a body that
//   only trickles to keep it, however steadily its bytes come, falls behind
//   within seconds of what it sent first;
// - for any other stage, after ROOM_SILENCE without progress.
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
    // Bytes a second: the slowest link the game meets, a dial-up modem,
    // carries its uploads faster; a body held at less costs its sender next
    // to nothing for the place it takes.
    static constexpr double GAME_PACE = 2048;
    static constexpr size_t PROGRESS_BYTES = 4096;

    explicit ConnectionPace(TimePoint taken);

    // A body of length bytes begins; one to be stored stores nothing until
    // its first part begins.
    void beginBody(TimePoint now, uint64_t length, bool bToStore = false);
    void partBegun();
    // Its upload is refused: the rest of its body stores nothing.
    void storesNothing() { _storage = Storage::NONE; }
    void beginReply(TimePoint now) { begin(Phase::REPLY, now); }
    void beginLinger(TimePoint now) { begin(Phase::LINGER, now); }
    // Bytes of the head or the body arrived, or of the reply went.
    void moved(size_t bytes, TimePoint now);

    // When the connection has taken too long.
    TimePoint deadline() const;
    // From when it is behind, if nothing more arrives: the earliest of those
    // is the one most behind.
    TimePoint behindFrom() const;
    TimePoint lastProgress() const { return _progress; }

    // Whether its request is still being read: the head or the body.
    bool isReading() const { return _phase == Phase::HEAD || _phase == Phase::BODY; }
    // Whether its body is an upload under way: one to be stored that began
    // a part.
    bool isStoring() const { return _storage == Storage::STORING; }
    // When it was taken, and the bytes it moved since then.
    TimePoint taken() const { return _taken; }
    uint64_t movedSinceTaken() const { return _moved; }

private:
    enum class Phase { HEAD, BODY, REPLY, LINGER };
    // What its body stores: nothing ever, nothing yet (no part begun), or
    // its parts.
    enum class Storage { NONE, AWAITING_PART, STORING };

    void begin(Phase phase, TimePoint now);

    const TimePoint _taken;
    uint64_t _moved = 0;
    Phase _phase = Phase::HEAD;
    TimePoint _started;
    TimePoint _progress;
    size_t _sinceProgress = 0;
    // The body's length and what of it has arrived, while it arrives.
    uint64_t _bodyLength = 0;
    uint64_t _bodyArrived = 0;
    Storage _storage = Storage::NONE;
};
