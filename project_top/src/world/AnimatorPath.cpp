/*
 * Plays a step along a Bezier path, with the progress as the fraction of the path's length
 * covered. The rate is fixed at progress 0 from the length at that moment, so points added later
 * stretch the path without changing the rate. Evaluating a path needs a segment, hence the checks
 * in both tick and draw.
 */
#include "world/AnimatorPath.h"

#include "core/Interpolation.h"
#include "core/RemoteCall.h"
#include "gfx/DrawPrimitives.h"
#include "world/AnimatorSequence.h"
#include "world/MotionDebugDraw.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorPath, 0xe47bb6ffu, AnimatorTimed, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(AnimatorPathAddPointCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorPath::local_addPoint, CallArg::Vector2Half, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(AnimatorPathAddPointCall, 0xbc4fe3d5u);

void AnimatorPath::tick(double t, double dt) {
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    // A single added point makes no segment yet; it takes two to have a path.
    const bool hasPath = _path.hasSegments();
    // The infinite rate makes the base tick set the progress to 1 in this same call.
    if (_alphaDone == 0.0f) _rate = hasPath ? rateFor(_path.length) : kInstantRate;
    AnimatorTimed::tick(t, dt);
    if (hasPath) {
        _stepPos = _path.evaluateNormalized(_alphaDone, &_stepHeading);
    } else {
        _stepPos = owner->_relOutputPos;
        _stepHeading = owner->_relOutputHeading;
    }
}

void AnimatorPath::draw() {
    using Draw = MotionDebugDraw;
    const AnimatorSequence* owner = sequence();
    if (!owner || !_path.hasSegments()) return;
    const Renderable* group = owner->_group.get();
    Vertex strip[Draw::kCurvePoints];
    for (int i = 0; i < Draw::kCurvePoints; ++i) {
        // Dividing by the count minus one puts the last vertex exactly at u = 1, the end of the
        // path.
        const float u = float(i) / float(Draw::kCurvePoints - 1);
        Vec3 point = _path.evaluateNormalized(u, nullptr);
        if (group) {
            // This is the alpha the timed base gives at progress u, so the line follows the
            // blended motion.
            const float alpha = _alphaStart + (_alphaEnd - _alphaStart) * u;
            interpolateVec3(point, point, point.transform(group->xform), alpha, 0);
        }
        strip[i] = Draw::vertex(point, Draw::fadeColour(i, Draw::kCurvePoints));
    }
    DrawPrimitives::drawVertices(strip, Draw::kCurvePoints, PRIMITIVE_LINE_STRIP);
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
