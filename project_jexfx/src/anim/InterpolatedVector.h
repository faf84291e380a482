#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/Vec3.h"

// Three floats moved together from one position to another with one
// progress, at a speed (progress per second) along an easing curve. Owners
// embed it by value and tick it; non-finite inputs are ignored.
class InterpolatedVector : public JexBase {
public:
    InterpolatedVector(uint32_t type, float speed, bool bClamp);

    // Starts a movement from the current value; the speed stays.
    void setTarget(float x, float y, float z);
    // Changes the target of the running movement at its current progress.
    void retarget(float x, float y, float z);
    // Jumps to (x, y, z) and ends any movement.
    void setValue(float x, float y, float z);
    // Advances the progress (never clamped) and recomputes value.
    void tick(double t, double dt) override;
    // from and to as two-component half-float vectors (their z becomes 0 on
    // both sides), then the progress, after the base part; a movement read
    // with a non-finite number is refused.
    void serializeState(Packet& packet) override;
    // Fatal: the state travels only inside its owner's state.
    void declareFields(FieldTable& table) override;

    Vec3 value;
    float speed;
    uint32_t type;
    // The curve's parameter is clamped to [0, 1]; without it the movement
    // continues past its target along the curve.
    bool bClamp;
    Vec3 from;
    Vec3 to;
    float t = 0.0f;
};
