/*
 * Keeps a step in place while its heading turns at a fixed rate. The progress is not advanced, so
 * the sequence does not retire the step and steps queued behind it wait.
 */
#include "world/AnimatorSpin.h"

#include "anim/Interpolate.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "world/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorSpin, 0x459503f4u, Animator, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(AnimatorSpinSetSpinCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSpin::local_setSpin, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(AnimatorSpinSetSpinCall, 0x4b174adcu);

// The progress of a spin stays 0, so its start runs every frame: it follows
// the sequence's relative output.
void AnimatorSpin::tick(double t, double dt) {
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    if (_alphaDone == 0.0f) _stepPos = owner->_relOutputPos;
    Animator::tick(t, dt);
    // With heading 6.0, rate 2 and dt 0.5 the sum is 7.0, which wraps to about 0.717; wrapping
    // keeps the float small however long the spin lasts.
    _stepHeading = wrapAngle(float(_stepHeading + dt * _rotationRate));
}

void AnimatorSpin::serializeState(Packet& packet) {
    Animator::serializeState(packet);
    packet.doHalf(_rotationRate);
}

void AnimatorSpin::setSpin(float initialRotation, float rate) {
    AnimatorSpinSetSpinCall(this, initialRotation, rate).executeEverywhere();
}

void AnimatorSpin::local_setSpin(float initialRotation, float rate) {
    // Replaces the heading at once, even in the middle of a spin.
    _stepHeading = initialRotation;
    _rotationRate = rate;
}
