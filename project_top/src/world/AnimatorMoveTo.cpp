/*
 * Moves a step in a straight line from the sequence's relative output to a target. At progress 0
 * the tick captures start, heading and rate, then lets the timed base advance the progress and
 * places the step between the two points. The rate is worked out from world positions, while the
 * motion itself runs in relative space.
 */
#include "world/AnimatorMoveTo.h"

#include <cmath>

#include "core/Interpolation.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "gfx/Renderable.h"
#include "world/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorMoveTo, 0xfc110939u, AnimatorTimed, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(AnimatorMoveToSetTargetCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorMoveTo::local_setTarget, CallArg::Half, CallArg::Bool,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(AnimatorMoveToSetTargetCall, 0xe8c8bc61u);

void AnimatorMoveTo::tick(double t, double dt) {
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    // This must run before the base tick, which raises the progress and so closes the window for
    // the capture.
    if (_alphaDone == 0.0f) {
        _posFrom = owner->_relOutputPos;
        _stepHeading = owner->_relOutputHeading;
        _rate = rateFor(worldDistance(*owner));
    }
    AnimatorTimed::tick(t, dt);
    interpolateVec3(_stepPos, _posFrom, _posTo, _alphaDone, 0);
}

// _alphaEnd is still as the creator set it: the common start has not run.
float AnimatorMoveTo::worldDistance(const AnimatorSequence& owner) const {
    const Renderable* group = owner._group.get();
    // An unset end alpha of -1 counts as in the group only if the sequence already has some group
    // alpha.
    const bool inGroup = group && (_alphaEnd > 0.0f || owner._groupAlpha > 0.0f);
    const Vec3 target = inGroup ? _posTo.transform(group->xform) : _posTo;
    const Vec3& from = owner._outputPos;
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    const float dz = target.z - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void AnimatorMoveTo::draw() {
    drawLine(_posFrom, _posTo);
}

void AnimatorMoveTo::serializeState(Packet& packet) {
    AnimatorTimed::serializeState(packet);
    // A peer that receives the step in mid-move skips the capture in tick, so the start has to
    // travel too.
    packet.doVector2Half(_posFrom);
    packet.doVector2Half(_posTo);
}

void AnimatorMoveTo::setTarget(float speed, bool bTimeBased, float x, float y, float z) {
    AnimatorMoveToSetTargetCall(this, speed, bTimeBased, Vec3(x, y, z)).executeEverywhere();
}

void AnimatorMoveTo::local_setTarget(float speed, bool bTimeBased, Vec3 target) {
    set(speed, bTimeBased);
    // The start and the rate are not touched: a change in mid-move keeps the old rate until the
    // step restarts.
    _posTo = target;
}
