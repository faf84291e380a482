#pragma once

#include "core/JexBase.h"
#include "core/Vec3.h"

class AnimatorSequence;

// One segment of a motion, played by the motion sequence it is a child of:
// each frame it gives a position and a heading in the sequence's relative
// space, its progress from 0 to 1 and the group alpha the sequence blends
// with. A step takes its start from the sequence on its first frame (while
// its progress is exactly 0), so a chain of steps continues where the
// previous one ended. This base moves nothing.
class Animator : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // The common start: on the first frame the group alpha at the start is
    // the sequence's, and an unset end alpha keeps it.
    void tick(double t, double dt) override;
    // The child part, the step position's x and y, the heading, the start,
    // end and current alphas and the progress, all as 16-bit floats.
    void serializeState(Packet& packet) override;

    // Sets the progress on every peer; 0 restarts the step.
    void setAlphaDone(float value);
    void local_setAlphaDone(float value);

    Vec3 _stepPos;
    float _stepHeading = 0.0f;
    float _alphaDone = 0.0f;
    float _alpha = 0.0f;
    float _alphaStart = 0.0f;
    // Below 0: unset, the step keeps the alpha it starts with.
    float _alphaEnd = -1.0f;

protected:
    // The sequence this step is a child of; null anywhere else, where the
    // step does not move.
    AnimatorSequence* sequence() const;
    // The debug line of a step, from grey to white, through the group's
    // frame when the sequence has a group.
    void drawLine(const Vec3& from, const Vec3& to) const;
};
