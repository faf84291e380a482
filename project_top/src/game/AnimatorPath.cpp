/*
 * Moves an animator step along a path: the timed base advances the finished fraction, and tick()
 * turns it into a position and a heading. Points are added by a call that runs on every peer, so
 * the copies build the same path.
 */
#include "game/AnimatorPath.h"

#include "core/RemoteCall.h"
#include "game/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorPath, 0xe47bb6ffu, AnimatorTimed,
                           newInstanceOf<AnimatorPath, BasicLink>);

JEX_DECLARE_REMOTE_CALL(AnimatorPathAddPointCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorPath::local_addPoint, CallArg::Vector2Half, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(AnimatorPathAddPointCall, 0xbc4fe3d5u);

void AnimatorPath::tick(double t, double dt) {
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    const bool hasPath = _path.hasSegments();
    // Set before the base tick uses it, and only while nothing is done yet, so a path that changes
    // midway keeps its rate.
    if (_alphaDone == 0.0f) _rate = hasPath ? rateFor(_path.length) : kInstantRate;
    AnimatorTimed::tick(t, dt);
    if (hasPath) {
        _stepPos = _path.evaluateNormalized(_alphaDone, &_stepHeading);
    } else {
        // Without segments the step takes over the sequence's present output, so nothing jumps.
        _stepPos = owner->_relOutputPos;
        _stepHeading = owner->_relOutputHeading;
    }
}

void AnimatorPath::serializeState(Packet& packet) {
    AnimatorTimed::serializeState(packet);
    _path.serializeState(packet);
}

void AnimatorPath::addPoint(float px, float py, float pz, float tx, float ty, float tz) {
    AnimatorPathAddPointCall(this, Vec3(px, py, pz), Vec3(tx, ty, tz)).executeEverywhere();
}

void AnimatorPath::local_addPoint(Vec3 point, Vec3 tangent) {
    _path.addPoint(point, tangent);
}
