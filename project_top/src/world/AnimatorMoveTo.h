#pragma once

#include "world/AnimatorTimed.h"

// A straight move at constant speed from where the sequence is when the step
// starts to a target, keeping the heading the sequence had then. A
// distance-based move measures its distance in world space, to the target
// taken through the group's frame when the move ends in (or starts in) the
// group.
class AnimatorMoveTo : public AnimatorTimed {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // AnimatorTimed's state, then the start's and the target's x and y.
    void serializeState(Packet& packet) override;
    // A line from the start to the target.
    void draw() override;

    // Sets speed, timing and target on every peer; z does not travel.
    void setTarget(float speed, bool bTimeBased, float x, float y, float z);
    void local_setTarget(float speed, bool bTimeBased, Vec3 target);

    Vec3 _posFrom;
    Vec3 _posTo;

private:
    float worldDistance(const AnimatorSequence& owner) const;
};
