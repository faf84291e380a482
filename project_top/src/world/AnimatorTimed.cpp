/*
 * Advances the progress of steps that end, and derives their group alpha from it. A derived tick
 * sets the rate at progress 0, calls this tick, then places itself by the new progress.
 */
#include "world/AnimatorTimed.h"

#include <cmath>

#include "core/Packet.h"
#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorTimed, 0xbc40355du, Animator, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(AnimatorTimedSetSpeedCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorTimed::set, CallArg::Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(AnimatorTimedSetSpeedCall, 0xf430e205u);

// An infinite rate would make the progress 0 × ∞ on a frame of length 0:
// such a step is done at once instead.
void AnimatorTimed::tick(double t, double dt) {
    Animator::tick(t, dt);
    // A step outside a sequence must not advance; the base tick returns without telling.
    if (!sequence()) return;
    if (std::isinf(_rate)) {
        _alphaDone = 1.0f;
    } else {
        // With dt 0 the progress stays 0, and the step's start runs again next frame.
        _alphaDone = float(_alphaDone + dt * _rate);
        if (_alphaDone > 1.0f) _alphaDone = 1.0f;
    }
    _alpha = _alphaStart + (_alphaEnd - _alphaStart) * _alphaDone;
}

void AnimatorTimed::serializeState(Packet& packet) {
    Animator::serializeState(packet);
    packet.doBool(_bTimeBased);
    packet.doHalf(_speed);
    packet.doHalf(_rate);
}

void AnimatorTimed::setSpeed(float speed, bool bTimeBased) {
    AnimatorTimedSetSpeedCall(this, speed, bTimeBased).executeEverywhere();
}

void AnimatorTimed::set(float speed, bool bTimeBased) {
    _speed = speed;
    _bTimeBased = bTimeBased;
}

float AnimatorTimed::rateFor(float distance) const {
    if (_bTimeBased) return _speed;
    // Speed 100 over distance 200 gives 0.5, a step of two seconds. The test also keeps a zero
    // distance out of the division.
    if (distance > 0.0f) return _speed / distance;
    return kInstantRate;
}
