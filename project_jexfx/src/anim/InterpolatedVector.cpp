/*
 * Moves three floats along one curve with a shared progress. The setters fill from, to and t, and
 * tick computes value from them, component by component. Neither speed nor value is serialized:
 * the receiver advances with its own speed and updates value at its next tick.
 */
#include "anim/InterpolatedVector.h"

#include "anim/Interpolate.h"
#include "core/ErrorManager.h"
#include "core/Packet.h"

namespace {

bool isFiniteVector(const Vec3& v) {
    return isFiniteValue(v.x) && isFiniteValue(v.y) && isFiniteValue(v.z);
}

}  // namespace

InterpolatedVector::InterpolatedVector(uint32_t type, float speed, bool bClamp)
    : speed(isFiniteValue(speed) ? speed : 0.0f), type(type), bClamp(bClamp) {}

void InterpolatedVector::setTarget(float x, float y, float z) {
    const Vec3 target(x, y, z);
    // One non-finite component rejects the whole vector, so the components never belong to
    // different movements.
    if (!isFiniteVector(target)) return;
    from = value;
    to = target;
    t = 0.0f;
}

void InterpolatedVector::retarget(float x, float y, float z) {
    const Vec3 target(x, y, z);
    if (isFiniteVector(target)) to = target;
}

void InterpolatedVector::setValue(float x, float y, float z) {
    const Vec3 v(x, y, z);
    if (!isFiniteVector(v)) return;
    value = from = to = v;
    t = 0.0f;
}

// The stored t is never clamped; with bClamp only the curve's parameter is.
void InterpolatedVector::tick(double, double dt) {
    t = float(t + speed * dt);
    // Both functions share a signature, so the choice is made once for all components. With bClamp
    // a stored t of 1.4 is evaluated as 1.
    auto curve = bClamp ? interpolateClamped : interpolate;
    value.x = curve(type, from.x, to.x, t);
    value.y = curve(type, from.y, to.y, t);
    value.z = curve(type, from.z, to.z, t);
}

void InterpolatedVector::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    Vec3 readFrom = from;
    Vec3 readTo = to;
    float readT = t;
    packet.doVector2Half(readFrom);
    packet.doVector2Half(readTo);
    packet.doHalf(readT);
    // The writer keeps what it wrote, depth dropped included.
    if (!packet.isWriting() &&
        !acceptReadValues(packet, {readFrom.x, readFrom.y, readTo.x, readTo.y, readT})) {
        return;
    }
    from = readFrom;
    to = readTo;
    t = readT;
}

void InterpolatedVector::declareFields(FieldTable& table) {
    JexBase::declareFields(table);
    JEX_ERROR("Unimplemented.");
}
