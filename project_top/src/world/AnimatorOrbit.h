#pragma once

#include "world/AnimatorTimed.h"

// An arc around a centre, from where the sequence is when the step starts,
// through a given angle, anticlockwise unless told otherwise; the heading is
// the direction of travel. A distance-based orbit measures its arc length.
class AnimatorOrbit : public AnimatorTimed {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // AnimatorTimed's state, then the centre's x and y, the angle, the
    // clockwise bit, the radius and the start and end angles.
    void serializeState(Packet& packet) override;
    // A line from the centre to the step.
    void draw() override;

    // Sets speed, timing, centre, angle and direction on every peer; the
    // centre's z does not travel, the angle travels as a 4-byte float.
    void setOrbit(float speed, bool bTimeBased, float cx, float cy, float cz, float revolutions,
                  bool bClockwise);
    void local_setOrbit(float speed, bool bTimeBased, Vec3 center, float revolutions,
                        bool bClockwise);

    Vec3 _centerPoint;
    // The angle to travel, in radians.
    float _revolutions = 0.0f;
    bool _bClockwise = false;
    float _startAngle = 0.0f;
    float _endAngle = 0.0f;
    float _orbitRadius = 0.0f;

private:
    void start(const AnimatorSequence& owner);
};
