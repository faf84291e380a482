/*
 * Moves a step along an arc around a centre. At progress 0 it derives radius, start and end angle
 * and rate from the sequence's relative output; after that the position is computed afresh from
 * the progress each tick, so no error builds up along the arc. A replay goes through the same
 * start and so begins from wherever the sequence is then.
 */
#include "world/AnimatorOrbit.h"

#include <cmath>

#include "core/MathConstants.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "world/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorOrbit, 0x3ff65dc5u, AnimatorTimed, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(AnimatorOrbitSetOrbitCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorOrbit::local_setOrbit, CallArg::Half, CallArg::Bool,
                        CallArg::Vector2Half, CallArg::Float, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(AnimatorOrbitSetOrbitCall, 0xbd03316du);

void AnimatorOrbit::tick(double t, double dt) {
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    // The start has to come before the base tick, which uses the rate set there and moves the
    // progress off 0.
    if (_alphaDone == 0.0f) start(*owner);
    AnimatorTimed::tick(t, dt);
    const float a = _startAngle + (_endAngle - _startAngle) * _alphaDone;
    _stepPos = Vec3(_centerPoint.x + _orbitRadius * std::cos(a),
                    _centerPoint.y + _orbitRadius * std::sin(a), _centerPoint.z);
    // The heading is a quarter turn from the radius: anticlockwise at a = 0 it is π/2, along +y.
    _stepHeading = _bClockwise ? a - kHalfPi : a + kHalfPi;
}

// The arc length counts the angle's size, so that a negative angle, which
// turns the other way, still ends.
void AnimatorOrbit::start(const AnimatorSequence& owner) {
    const Vec3& from = owner._relOutputPos;
    const float dx = from.x - _centerPoint.x;
    const float dy = from.y - _centerPoint.y;
    const float dz = from.z - _centerPoint.z;
    _startAngle = std::atan2(dy, dx);
    // From (10, 0) around (0, 0) through π, the angles run from 0 to π and the arc is about 31.4
    // long.
    _endAngle = _bClockwise ? _startAngle - _revolutions : _startAngle + _revolutions;
    _orbitRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A start on the centre gives radius 0 and no arc, so a distance-based orbit finishes on its
    // first tick.
    _rate = rateFor(_orbitRadius * std::fabs(_revolutions));
}

void AnimatorOrbit::draw() {
    drawLine(_centerPoint, _stepPos);
}

void AnimatorOrbit::serializeState(Packet& packet) {
    AnimatorTimed::serializeState(packet);
    packet.doVector2Half(_centerPoint);
    packet.doHalf(_revolutions);
    packet.doBool(_bClockwise);
    // Radius and angles are set only at the start, which a peer receiving a running orbit does not
    // execute.
    packet.doHalf(_orbitRadius);
    packet.doHalf(_startAngle);
    packet.doHalf(_endAngle);
}

void AnimatorOrbit::setOrbit(float speed, bool bTimeBased, float cx, float cy, float cz,
                             float revolutions, bool bClockwise) {
    AnimatorOrbitSetOrbitCall(this, speed, bTimeBased, Vec3(cx, cy, cz), revolutions, bClockwise)
        .executeEverywhere();
}

void AnimatorOrbit::local_setOrbit(float speed, bool bTimeBased, Vec3 center, float revolutions,
                                   bool bClockwise) {
    set(speed, bTimeBased);
    _centerPoint = center;
    _revolutions = revolutions;
    _bClockwise = bClockwise;
}
