/*
 * Draws a streak between two points that run along one heading, the head and a delayed, faster
 * tail. Each tick computes both distances afresh from the time in state, places the sprite at the
 * head and stretches it to the gap between them.
 */
#include "particles/Spark.h"

#include <algorithm>
#include <cmath>

#include "gfx/Quad.h"

namespace {

constexpr float kTailDelay = 0.25f;
constexpr float kTailReach = 1.25f;
constexpr float kThinnest = 0.25f;

// The ease-out curve, held at its ends.
float ease(float e) {
    // The tail's argument is negative during the first quarter of the life, which holds it at the
    // start point.
    if (e < 0.0f) return 0.0f;
    if (e > 1.0f) return 1.0f;
    return 1.0f - (1.0f - e) * (1.0f - e);
}

}  // namespace

Spark::Spark(Quad* sparkSkin, float x, float y, float z, float travel, float heading, UColor colour,
             double rate)
    : _start(x, y, z),
      _heading(heading),
      _travel(travel),
      _rate(rate),
      _headingVector(std::cos(heading), std::sin(heading), 0.0f) {
    bSkipVisibility = true;
    if (skin != sparkSkin) set(sparkSkin, nullptr, nullptr, nullptr);
    rotation.z = heading;
    updateVisuals();
    color = colour;
}

Spark::~Spark() {}

void Spark::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const float p = float(timeInState * _rate);
    const float head = _travel * ease(p);
    const float tail = kTailReach * _travel * ease(p - kTailDelay);
    // The skin's width must not be 0. At p = 0.5 the head is at 0.75 and the tail at about 0.55 of
    // the travel, leaving a streak of 0.2.
    const float stretch = (head - tail) / skin->width;
    const Vec3 stretched(stretch, std::max(stretch / 2, kThinnest), 1.0f);
    const Vec3 where(_start.x + head * _headingVector.x, _start.y + head * _headingVector.y,
                     _start.z + head * _headingVector.z);
    set(nullptr, &where, nullptr, &stretched);
    // At p = 0.75 both stand at 0.9375 of the travel.
    if (tail >= head) bDead = true;
}
