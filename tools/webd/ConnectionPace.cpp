#include "ConnectionPace.h"

#include <algorithm>

ConnectionPace::ConnectionPace(TimePoint taken) : _started(taken), _progress(taken) {}

void ConnectionPace::beginBody(TimePoint now, uint64_t length) {
    begin(Phase::PACED, now);
    _bodyLength = length;
}

void ConnectionPace::begin(Phase phase, TimePoint now) {
    _phase = phase;
    _started = now;
    _progress = now;
    _sinceProgress = 0;
    _bodyLength = 0;
    _bodyArrived = 0;
}

void ConnectionPace::moved(size_t bytes, TimePoint now) {
    _bodyArrived += _bodyLength > 0 ? bytes : 0;
    _sinceProgress += bytes;
    if (_sinceProgress >= PROGRESS_BYTES) {
        _sinceProgress = 0;
        _progress = now;
    }
}

ConnectionPace::TimePoint ConnectionPace::deadline() const {
    switch (_phase) {
        case Phase::HEAD:
            return _started + HEAD_TIME;
        case Phase::PACED:
            return _progress + PAUSE_TIME;
        case Phase::LINGER:
            break;
    }
    return _started + LINGER_TIME;
}

ConnectionPace::TimePoint ConnectionPace::roomFrom() const {
    if (_bodyLength == 0) return _progress + ROOM_SILENCE;
    const double arrived = double(std::min(_bodyArrived, _bodyLength)) / double(_bodyLength);
    const auto due = std::chrono::duration_cast<Clock::duration>(BODY_TIME * arrived);
    return _started + std::max<Clock::duration>(due, ROOM_SILENCE);
}
