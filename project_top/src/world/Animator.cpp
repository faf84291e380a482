/*
 * Supplies what every motion step builds on: capturing the sequence's group alpha at the start,
 * the common wire state, a replicated progress setter and the lookup of the playing sequence. A
 * derived tick must call this one before it advances the progress, because the capture runs only
 * while the progress is exactly 0.
 */
#include "world/Animator.h"

#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "gfx/Colours.h"
#include "world/AnimatorSequence.h"
#include "world/MotionDebugDraw.h"

JEX_REGISTER_CLASS_BY_HASH(Animator, 0x75138ce4u, JexBase, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(AnimatorSetAlphaDoneCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Animator::local_setAlphaDone, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(AnimatorSetAlphaDoneCall, 0x55b571bfu);

void Animator::tick(double t, double dt) {
    if (_alphaDone != 0.0f) return;
    const AnimatorSequence* owner = sequence();
    if (!owner) return;
    _alphaStart = owner->_groupAlpha;
    // The -1 marker is overwritten here, so a replayed step uses the end alpha resolved on its
    // first run.
    if (_alphaEnd < 0.0f) _alphaEnd = _alphaStart;
}

void Animator::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    packet.doHalf(_stepPos.x);
    packet.doHalf(_stepPos.y);
    // Only x and y travel, so the reader clears z instead of keeping a stale one.
    if (packet.isReading()) _stepPos.z = 0.0f;
    for (float* value : {&_stepHeading, &_alphaStart, &_alphaEnd, &_alpha, &_alphaDone}) {
        packet.doHalf(*value);
    }
}

void Animator::setAlphaDone(float value) {
    AnimatorSetAlphaDoneCall(this, value).executeEverywhere();
}

void Animator::local_setAlphaDone(float value) {
    _alphaDone = value;
}

void Animator::drawLine(const Vec3& from, const Vec3& to) const {
    const AnimatorSequence* owner = sequence();
    const Renderable* group = owner ? owner->_group.get() : nullptr;
    if (group) {
        MotionDebugDraw::line(from.transform(group->xform), to.transform(group->xform),
                              MotionDebugDraw::GREY, kWhiteWord);
    } else {
        MotionDebugDraw::line(from, to, MotionDebugDraw::GREY, kWhiteWord);
    }
}

AnimatorSequence* Animator::sequence() const {
    BasicLink* parent = _parent;
    // The parent may be a plain container, such as a sequence's done list; the class check must
    // come before the cast.
    if (!parent || !parent->getClass()->isKindOf(&AnimatorSequence::classInfo)) return nullptr;
    return static_cast<AnimatorSequence*>(parent);
}
