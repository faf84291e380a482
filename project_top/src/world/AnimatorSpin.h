#pragma once

#include "world/Animator.h"

// Turns in place at a fixed rate and never finishes: it stays where the
// sequence is and its heading runs round [0, 2π). Its group alpha stays 0.
// Only clearing the sequence or the owner's death ends it.
class AnimatorSpin : public Animator {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // Animator's state, then the rate as a 16-bit float.
    void serializeState(Packet& packet) override;

    // Sets the starting heading and the rate on every peer.
    void setSpin(float initialRotation, float rate);
    void local_setSpin(float initialRotation, float rate);

    // Radians per second.
    float _rotationRate = 0.0f;
};
