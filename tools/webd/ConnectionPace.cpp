/*
 * Works out a connection's time limits from a few counters. A stage change restarts them, moved
 * bytes advance them, and the deadline and the behind point are computed afresh at each call.
 * Nothing here reads a clock: callers pass the time in and compare.
 */
#include "ConnectionPace.h"

#include <algorithm>

ConnectionPace::ConnectionPace(TimePoint taken)
    : _taken(taken), _started(taken), _progress(taken) {}

void ConnectionPace::beginBody(TimePoint now, uint64_t length, bool bToStore) {
    // Must come first, since begin() clears the length and storage set below.
    begin(Phase::BODY, now);
    _bodyLength = length;
    _storage = bToStore ? Storage::AWAITING_PART : Storage::NONE;
}

void ConnectionPace::partBegun() {
    if (_storage == Storage::AWAITING_PART) _storage = Storage::STORING;
}

void ConnectionPace::begin(Phase phase, TimePoint now) {
    _phase = phase;
    _started = now;
    _progress = now;
    _sinceProgress = 0;
    _bodyLength = 0;
    _bodyArrived = 0;
    _storage = Storage::NONE;
}

void ConnectionPace::moved(size_t bytes, TimePoint now) {
    _moved += bytes;
    _bodyArrived += _phase == Phase::BODY ? bytes : 0;
    _sinceProgress += bytes;
    // The surplus is dropped: 3000 bytes twice mark progress once and leave 0, not 1904.
    if (_sinceProgress >= PROGRESS_BYTES) {
        _sinceProgress = 0;
        _progress = now;
    }
}

ConnectionPace::TimePoint ConnectionPace::deadline() const {
    switch (_phase) {
        case Phase::HEAD:
            return _started + HEAD_TIME;
        case Phase::BODY:
            // Steady bytes alone don't extend this: a body behind its due pace is cut off by
            // behindFrom().
            return std::min(_progress, behindFrom()) + PAUSE_TIME;
        case Phase::REPLY:
            return _progress + PAUSE_TIME;
        case Phase::LINGER:
            break;
    }
    return _started + LINGER_TIME;
}

ConnectionPace::TimePoint ConnectionPace::behindFrom() const {
    if (_phase != Phase::BODY) return _progress + ROOM_SILENCE;
    if (_storage == Storage::AWAITING_PART) return _started + ROOM_SILENCE;
    using Seconds = std::chrono::duration<double>;
    const double duePace = std::max(GAME_PACE, double(_bodyLength) / Seconds(BODY_TIME).count());
    // Bytes past the declared length earn no time. At 2048 bytes a second, 20480 arrived give 10
    // s, so it is behind from 11 s after its start.
    const Seconds due(double(std::min(_bodyArrived, _bodyLength)) / duePace);
    return _started + ROOM_SILENCE + std::chrono::duration_cast<Clock::duration>(due);
}
