/*
 * Builds streams of objects that cross the view in one direction. Each builder first gets a stream
 * whose release interval is the span divided by the count, then loops: draw random values, find a
 * start point, make and construct the object, announce it and add it to the stream. The draws come
 * from the shared generator behind the frame, so their number and order are part of the result.
 * Reordering two draws changes every later one and would part peers running different code.
 */
#include "campaign/StreamedWaves.h"

#include <cmath>

#include "campaign/WaveFrame.h"
#include "core/MathConstants.h"
#include "enemies/Asteroid.h"
#include "enemies/Comet.h"
#include "enemies/EnemyGroupStream.h"
#include "enemies/Sleigh.h"
#include "shell/Global.h"
#include "world/Angles.h"
#include "world/ReplicatedSpawn.h"

namespace {

// Half the width of the band the objects of a field start on.
constexpr float kBand = 500.0f;
// How far outside the view the field's edge lies.
constexpr float kMargin = 50.0f;

}  // namespace

EnemyGroupStream* StreamedWaves::evenStream(int count, double span) const {
    auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
    // A count of 0 takes the whole span instead of dividing by zero. 20 objects over 10 seconds
    // give an interval of 0.5.
    const double separation = count > 0 ? span / count : span;
    stream->setRelease(0.0, separation, separation);
    return ReplicatedSpawn::announce(stream);
}

Vec3 StreamedWaves::startPoint(float direction) const {
    const float left = float(-_frame.W) - kMargin;
    const float top = float(_frame.H) + kMargin;
    const float right = float(_frame.W) + kMargin;
    const float bottom = float(-_frame.H) - kMargin;
    // The band runs a quarter turn from the direction of travel. With direction 0 and a draw of
    // 0.5, w is -250 and the point is (0, -250).
    const double across = direction + kHalfPiDouble;
    const float w = (_frame.getF(2.0f) - 1.0f) * kBand;
    Vec3 at(float(w * std::cos(across)), float(w * std::sin(across)), 0.0f);
    if (left <= at.x && at.x < right && bottom < at.y && at.y <= top) {
        // The ray runs against the direction of travel and its result is added as an offset. With
        // W 400, the point (0, -250) moves back to x -450 for direction 0. Points already outside
        // the rectangle stay where they are.
        const Vec3 back =
            Global::rayToRectEdge(at, float(direction + kPiDouble), left, top, right, bottom);
        at.x += back.x;
        at.y += back.y;
    }
    return at;
}

EnemyGroupStream* StreamedWaves::createComets(int count, float speed, float scaleMin,
                                              float scaleMax, double span) {
    EnemyGroupStream* stream = evenStream(count, span);
    const float startY = float(-_frame.H) - 256.0f;
    for (int i = 0; i < count; ++i) {
        const float s = _frame.getF(scaleMax - scaleMin);
        const float r = _frame.getF(1.8f);
        auto* comet = ReplicatedSpawn::make<Comet>();
        // With a view 800 wide, a draw of 0 gives x -360 and a draw of 1.8 gives 360.
        comet->construct(Vec3(float(_frame.fovWidth) * (r - 0.9f) * 0.5f, startY, 0.0f), speed,
                         kHeadingUp, scaleMin + s);
        ReplicatedSpawn::announce(comet);
        stream->addMember(comet);
    }
    return stream;
}

EnemyGroupStream* StreamedWaves::spawnAsteroidField(int type, int count, float direction,
                                                    float speedMin, float speedMax, double span) {
    EnemyGroupStream* stream = evenStream(count, span);
    for (int i = 0; i < count; ++i) {
        const float u = _frame.getF(1.0f);
        const int size = u > 0.9f ? 2 : u > 0.6f ? 1 : 0;
        const Vec3 at = startPoint(direction);
        // speedMax is reached at f 1 and is not a ceiling: size 2 with a draw of 0.25 gives f
        // 1.25, so speeds 100 to 200 yield 225.
        const float f = _frame.getF(0.5f) + 0.5f * float(size);
        auto* asteroid = ReplicatedSpawn::make<Asteroid>();
        asteroid->construct(type, at, speedMin + (speedMax - speedMin) * f, direction, size);
        ReplicatedSpawn::announce(asteroid);
        stream->addMember(asteroid);
    }
    return stream;
}

EnemyGroupStream* StreamedWaves::createSleighs(int count, float direction, float speedMin,
                                               float speedMax, double span) {
    EnemyGroupStream* stream = evenStream(count, span);
    for (int i = 0; i < count; ++i) {
        const float s = _frame.getF(0.65f);
        const float v = _frame.getF(speedMax - speedMin);
        const Vec3 at = startPoint(direction);
        auto* sleigh = ReplicatedSpawn::make<Sleigh>();
        sleigh->construct(at, speedMin + v, direction, s + 0.35f);
        ReplicatedSpawn::announce(sleigh);
        stream->addMember(sleigh);
    }
    return stream;
}
