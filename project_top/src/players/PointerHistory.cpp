/*
 * Keeps the samples in a ring addressed by the oldest index and a count, so dropping moves that
 * index on and appending writes just past the newest. Lookups scan from the oldest and blend
 * linearly, which relies on appends in rising time order.
 */
#include "players/PointerHistory.h"

#include <algorithm>

namespace {

// The share of the way from a sample at from to the next at to; a span of no
// time is already covered.
float fraction(double lagTime, double from, double to) {
    if (!(to > from)) return 1.0f;
    return static_cast<float>(std::clamp((lagTime - from) / (to - from), 0.0, 1.0));
}

Vec3 between(const Vec3& a, const Vec3& b, float f) {
    return Vec3(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z));
}

}  // namespace

void PointerHistory::append(double time, const Vec3& position) {
    if (_count == CAPACITY) {
        _first = (_first + 1) % CAPACITY;
        --_count;
    }
    Sample& sample = _samples[(_first + _count) % CAPACITY];
    sample.time = time;
    sample.position = position;
    ++_count;
}

void PointerHistory::dropOlderThan(double time) {
    while (_count > 0 && at(0).time < time) {
        _first = (_first + 1) % CAPACITY;
        --_count;
    }
}

Vec3 PointerHistory::positionAt(double lagTime, double now, const Vec3& current) const {
    int newestBefore = -1;
    // Stops at the first sample not older than lagTime. With samples at 1.0 and 1.2 and a lagTime
    // of 1.05, the result lies a quarter of the way between them.
    for (int k = 0; k < _count && at(k).time < lagTime; ++k) newestBefore = k;
    if (newestBefore < 0) return at(0).position;
    const Sample& s = at(newestBefore);
    if (newestBefore == _count - 1) {
        return between(s.position, current, fraction(lagTime, s.time, now));
    }
    const Sample& n = at(newestBefore + 1);
    return between(s.position, n.position, fraction(lagTime, s.time, n.time));
}
