#pragma once

#include <cstdint>

#include "core/JexBase.h"

// A start and an end angle that the owner evaluates at a progress of its
// own; it is not ticked. Angles are radians; non-finite inputs are ignored.
class InterpolatedAngle : public JexBase {
public:
    InterpolatedAngle(uint32_t type, bool bClamp);

    // With bShortest both ends are wrapped and the pair set at most π apart,
    // so the movement takes the shorter way. Without it each end becomes the
    // equivalent angle nearest to the end it replaces, so a moving pair stays
    // continuous.
    void setAngles(float newFrom, float newTo, bool bShortest);
    // The angle at progress t, always in [0, 2π).
    float valueAt(float t) const;
    // from and to as 16-bit floats after the base part; a pair read with a
    // non-finite number is refused.
    void serializeState(Packet& packet) override;
    // Fatal: the state travels only inside its owner's state.
    void declareFields(FieldTable& table) override;

    uint32_t type;
    // The curve's parameter is clamped to [0, 1] in valueAt.
    bool bClamp;
    float from = 0.0f;
    float to = 0.0f;
};
