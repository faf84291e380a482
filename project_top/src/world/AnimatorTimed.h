#pragma once

#include <limits>

#include "world/Animator.h"

// A step whose progress grows at a fixed rate, set when the step starts:
// either the speed itself (time-based: the step lasts 1 / speed seconds) or
// the speed divided by the step's distance (units per second along the
// motion). Progress and group alpha are linear in time. A step with no
// distance to cover finishes at once.
class AnimatorTimed : public Animator {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // Animator's state, the time-based bit, then the speed and the rate as
    // 16-bit floats.
    void serializeState(Packet& packet) override;

    void setSpeed(float speed, bool bTimeBased);
    // Stores both on every peer.
    void set(float speed, bool bTimeBased);

    bool _bTimeBased = false;
    float _speed = 0.0f;
    // Progress per second; infinite for a step that has nothing to cover.
    float _rate = 0.0f;

protected:
    // The rate of a step that has nothing to cover.
    static constexpr float kInstantRate = std::numeric_limits<float>::infinity();

    // The rate of a step that covers the given distance.
    float rateFor(float distance) const;
};
