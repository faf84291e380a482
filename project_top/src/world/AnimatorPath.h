#pragma once

#include "world/AnimatorTimed.h"
#include "world/BezierPath.h"

// A step along a curved path through the points its creator adds. It starts
// at the path's first point wherever the sequence was before, and faces the
// way the curve goes. A path without a segment has nothing to cover: the
// step stays where the sequence is and finishes at once.
class AnimatorPath : public AnimatorTimed {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // AnimatorTimed's state, then the path's.
    void serializeState(Packet& packet) override;
    // The path as a line strip from grey to white, blended towards the
    // group's frame by the alpha the step has at each point.
    void draw() override;

    // Appends a point with its tangent on every peer; z does not travel.
    void addPoint(float px, float py, float pz, float tx, float ty, float tz);
    void local_addPoint(Vec3 point, Vec3 tangent);

    BezierPath _path;
};
