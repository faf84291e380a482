#pragma once

#include "core/Vec3.h"

class EnemyGroupStream;
class WaveFrame;

// The waves of things that cross the view in one direction: comets rising
// from below, asteroid and meteor fields, and the sleighs of the bonus
// wave. Each builder returns a stream of its own that lets its objects in
// evenly over a span of seconds.
class StreamedWaves {
public:
    explicit StreamedWaves(const WaveFrame& frame) : _frame(frame) {}

    // count comets at random x, rising straight up from below the view.
    EnemyGroupStream* createComets(int count, float speed, float scaleMin, float scaleMax,
                                   double span);
    // count asteroids travelling in the direction (radians), spread over a
    // band 1000 units wide across it, entering from just outside the view;
    // type 1 burns. Bigger ones fly faster.
    EnemyGroupStream* spawnAsteroidField(int type, int count, float direction, float speedMin,
                                         float speedMax, double span);
    // count sleighs in the direction, spread like an asteroid field.
    EnemyGroupStream* createSleighs(int count, float direction, float speedMin, float speedMax,
                                    double span);

private:
    EnemyGroupStream* evenStream(int count, double span) const;
    // A point of the band across the direction, moved back onto the edge of
    // the field when it lies inside it. Draws the offset.
    Vec3 startPoint(float direction) const;

    const WaveFrame& _frame;
};
