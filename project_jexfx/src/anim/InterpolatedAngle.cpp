/*
 * Eases between two stored angles at a progress the caller supplies. setAngles may leave an end
 * outside [0, 2π) so that the path runs the intended way, and valueAt wraps the result. Curve and
 * clamping are not serialized.
 */
#include "anim/InterpolatedAngle.h"

#include "anim/Interpolate.h"
#include "core/ErrorManager.h"
#include "core/MathConstants.h"
#include "core/Packet.h"

InterpolatedAngle::InterpolatedAngle(uint32_t type, bool bClamp) : type(type), bClamp(bClamp) {}

void InterpolatedAngle::setAngles(float newFrom, float newTo, bool bShortest) {
    if (!isFiniteValue(newFrom) || !isFiniteValue(newTo)) return;
    if (bShortest) {
        newFrom = wrapAngle(newFrom);
        newTo = wrapAngle(newTo);
        // Moving from 0.1 to 6.2 would cover 6.1, so from becomes about 6.383 and the angle falls
        // by only 0.183 across zero.
        if (newTo - newFrom > kPiDouble) {
            newFrom = float(newFrom + kTwoPiDouble);
        } else if (newFrom - newTo > kPiDouble) {
            newFrom = float(newFrom - kTwoPiDouble);
        }
    } else {
        newFrom = nearestTurn(newFrom, from);
        newTo = nearestTurn(newTo, to);
    }
    from = newFrom;
    to = newTo;
}

float InterpolatedAngle::valueAt(float t) const {
    return wrapAngle(bClamp ? interpolateClamped(type, from, to, t)
                            : interpolate(type, from, to, t));
}

void InterpolatedAngle::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    float pair[2] = {from, to};
    for (float& end : pair) packet.doHalf(end);
    if (packet.isWriting() || !acceptReadValues(packet, {pair[0], pair[1]})) return;
    from = pair[0];
    to = pair[1];
}

void InterpolatedAngle::declareFields(FieldTable& table) {
    JexBase::declareFields(table);
    JEX_ERROR("Unimplemented.");
}
