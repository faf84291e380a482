#pragma once

class AnimatorSequence;

// What a motion sequence needs of the group its owner flies in, besides the
// group's drawable transform: the group's own motion sequence, whose output
// heading members add to theirs (also while the group itself keeps its
// rotation). The enemy group implements it.
class MotionGroup {
public:
    virtual ~MotionGroup() = default;
    virtual const AnimatorSequence* groupMotion() const = 0;
};
