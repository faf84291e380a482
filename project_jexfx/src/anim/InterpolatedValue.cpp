/*
 * Moves a float from one value to another by a progress that tick advances. setTarget, retarget
 * and setValue only set up the movement's ends and progress; tick then derives value from them.
 * value itself is not serialized, so a receiver shows a newly read movement from its next tick on.
 */
#include "anim/InterpolatedValue.h"

#include "anim/Interpolate.h"
#include "core/ErrorManager.h"
#include "core/MathConstants.h"
#include "core/Packet.h"

InterpolatedValue::InterpolatedValue(uint32_t type, float speed, bool bClamp, bool bAngle)
    : speed(isFiniteValue(speed) ? speed : 0.0f),
      bAngle(bAngle ? 1.0f : 0.0f),
      type(type),
      bClamp(bClamp) {}

void InterpolatedValue::setTarget(float target, float newSpeed) {
    if (!isFiniteValue(target)) return;
    if (newSpeed > 0.0f && isFiniteValue(newSpeed)) speed = newSpeed;
    from = value;
    if (isAngle()) {
        target = wrapAngle(target);
        // One turn at most: value itself may lie a turn outside [0, 2π).
        if (target - value > kPiDouble) {
            // From value 0.2 to target 6.0 the distance is 5.8, so the target becomes about -0.283
            // and the movement runs down through zero.
            target = float(target - kTwoPiDouble);
        } else if (target - value < -kPiDouble) {
            target = float(target + kTwoPiDouble);
        }
    }
    to = target;
    t = 0.0f;
}

void InterpolatedValue::retarget(float target) {
    if (!isFiniteValue(target)) return;
    to = isAngle() ? nearestTurn(target, to) : target;
}

void InterpolatedValue::setValue(float v) {
    if (!isFiniteValue(v)) return;
    if (isAngle()) v = wrapAngle(v);
    value = from = to = v;
    t = 0.0f;
}

void InterpolatedValue::tick(double, double dt) {
    t = float(t + speed * dt);
    // A finished turn is brought back into [0, 2π) so angles never drift.
    if (isAngle() && t >= 1.0f) to = wrapAngle(to);
    if (bClamp) {
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
    }
    value = interpolate(type, from, to, t);
}

void InterpolatedValue::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    // Copies are passed to the packet, so a refused read leaves the old movement whole and writing
    // doesn't round the members.
    float moved[4] = {speed, from, to, t};
    for (float& field : moved) packet.doHalf(field);
    if (packet.isWriting() || !acceptReadValues(packet, {moved[0], moved[1], moved[2], moved[3]})) {
        return;
    }
    speed = moved[0];
    from = moved[1];
    to = moved[2];
    t = moved[3];
}

void InterpolatedValue::declareFields(FieldTable& table) {
    JexBase::declareFields(table);
    JEX_ERROR("Unimplemented.");
}
