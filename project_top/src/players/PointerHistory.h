#pragma once

#include "core/Vec3.h"

// The owning client's local pointer as it stood at each of its recent network
// ticks, oldest first, in a fixed ring: nothing is allocated while a game
// runs, and a history that outgrows the ring loses its oldest samples.
class PointerHistory {
public:
    // Over three seconds at 20 samples a second: a second of history behind
    // the longest ping that the delayed pointer takes into account.
    static constexpr int CAPACITY = 64;

    void append(double time, const Vec3& position);
    // Forgets the samples older than time, from the front.
    void dropOlderThan(double time);
    void clear() { _count = 0; }
    bool empty() const { return _count == 0; }
    int size() const { return _count; }

    // Where the pointer stood at lagTime, between the samples around it;
    // after the newest sample it moves on towards current, which is where it
    // stands at now. Before the first sample it is the first sample's
    // position. Needs a sample.
    Vec3 positionAt(double lagTime, double now, const Vec3& current) const;

private:
    struct Sample {
        double time = 0.0;
        Vec3 position;
    };

    const Sample& at(int k) const { return _samples[(_first + k) % CAPACITY]; }

    Sample _samples[CAPACITY];
    int _first = 0;
    int _count = 0;
};
