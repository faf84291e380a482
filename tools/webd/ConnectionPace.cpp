#include "ConnectionPace.h"

ConnectionPace::ConnectionPace(TimePoint taken) : _started(taken), _progress(taken) {}

void ConnectionPace::begin(Phase phase, TimePoint now) {
    _phase = phase;
    _started = now;
    _progress = now;
    _sinceProgress = 0;
}

void ConnectionPace::moved(size_t bytes, TimePoint now) {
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
