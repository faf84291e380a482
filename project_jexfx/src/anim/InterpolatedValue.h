#pragma once

#include <cstdint>

#include "core/JexBase.h"

// One float gliding from its value to a target at a speed (progress per
// second) along an easing curve, optionally as an angle that takes the
// shorter way round. Owners embed it by value, tick it from their own tick,
// read value and carry the movement in their own replicated state through
// serializeState. Non-finite inputs are ignored.
class InterpolatedValue : public JexBase {
public:
    InterpolatedValue(uint32_t type, float speed, bool bClamp, bool bAngle);

    // Starts a movement from the current value; a speed of 0 or less keeps
    // the current speed.
    void setTarget(float target, float speed);
    // Bends the running movement toward a new target at its current progress.
    void retarget(float target);
    // Jumps to v and ends any movement.
    void setValue(float v);
    // Advances the progress and recomputes value; the first argument is unused.
    void tick(double t, double dt) override;
    // The movement (speed, from, to, progress) as 16-bit floats after the
    // base part; a movement read with a non-finite number is refused.
    void serializeState(Packet& packet) override;
    // Fatal: the state travels only inside its owner's state.
    void declareFields(FieldTable& table) override;

    bool isAngle() const { return bAngle != 0.0f; }

    float value = 0.0f;
    float speed;
    float bAngle;
    uint32_t type;
    bool bClamp;
    float from = 0.0f;
    float to = 0.0f;
    float t = 0.0f;
};
