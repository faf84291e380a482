/*
 * Plays a queue of motion steps and turns the current one into a world position and heading. Each
 * tick the server first retires a finished step, then the first child is advanced, its result is
 * stored as the relative output, and that is blended with the group's frame. Steps read the
 * relative output back as their start, which chains them together. Finished steps wait in the done
 * list until the queue is empty, then are queued again or released.
 */
#include "world/AnimatorSequence.h"

#include "core/ErrorManager.h"
#include "core/Interpolation.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/Animator.h"
#include "world/MotionGroup.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(AnimatorSequence, 0x7aa0cb6bu, JexBase, Creation::SENT);

namespace {

// A heading mode from a peer must be one of the modes.
using HeadingModeArg =
    CallArg::IntInRange<AnimatorSequence::HEADING_ZERO, AnimatorSequence::HEADING_FOLLOW_NOROTATE,
                        AnimatorSequence::HEADING_FOLLOW>;

// Runs code with the role's bExecutesOnClient cleared, so that the calls it
// makes reach the clients, and restores the flag afterwards.
template <class Code>
void asServerAlone(NetRole& role, Code code) {
    const bool saved = role.bExecutesOnClient;
    role.bExecutesOnClient = false;
    code();
    role.bExecutesOnClient = saved;
}

}  // namespace

JEX_DECLARE_REMOTE_CALL(AnimatorSequenceSetKillWhenDoneCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_setKillWhenDone, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceSetKillWhenDoneCall, 0x7d37d53eu);
JEX_DECLARE_REMOTE_CALL(AnimatorSequenceSetHeadingModeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_setHeadingMode, HeadingModeArg);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceSetHeadingModeCall, 0x1ab1d99fu);
JEX_DECLARE_REMOTE_CALL(AnimatorSequenceSetLoopingCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_setLooping, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceSetLoopingCall, 0x2c381ff2u);
JEX_DECLARE_REMOTE_CALL(AnimatorSequenceSetOutputCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_setOutput, CallArg::Vector2Half, CallArg::Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceSetOutputCall, 0x42073fadu);
JEX_DECLARE_REMOTE_CALL(AnimatorSequenceClearCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_clear);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceClearCall, 0xee385d80u);
JEX_DECLARE_REMOTE_CALL(AnimatorSequenceCreateDoneListCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &AnimatorSequence::local_createDoneList);
JEX_REGISTER_REMOTE_CALL(AnimatorSequenceCreateDoneListCall, 0x98e01313u);

AnimatorSequence::~AnimatorSequence() {
    _doneList.releaseHeld();
}

void AnimatorSequence::tick(double t, double dt) {
    NetRole* role = JexNetwork::currentRole();
    // Clients do not retire steps themselves: they keep playing the finished one, its progress
    // held at 1, until the server's calls arrive. Retiring before playing lets the next step start
    // in this same tick.
    if (role && role->isServer) asServerAlone(*role, [this] { retireFinishedStep(); });
    if (Animator* step = currentStep()) {
        playStep(*step, t, dt);
    } else {
        updateOutput(false);
    }
}

// At most one step per tick: a step that finishes during this tick's play
// shows its end state for one frame and leaves on the next tick.
void AnimatorSequence::retireFinishedStep() {
    Animator* step = currentStep();
    // Timed steps are clamped to exactly 1 at their end; a spin stays at 0 and so is not retired.
    if (!step || step->_alphaDone < 1.0f) return;
    JexBase* list = _doneList.get();
    // The owner must have called createDoneList before the first step finishes.
    JEX_ASSERT(list != nullptr);
    // A step has one parent and one set of links, so it leaves the queue before it joins the list.
    netRemoveChild(step);
    list->netAddChild(step);
    // The next step takes its start from these values, so a client that had drifted would
    // otherwise begin it from another place.
    setOutput(_relOutputPos.x, _relOutputPos.y, _relOutputPos.z, _relOutputHeading, _groupAlpha);
    // With steps still pending, the finished ones stay in the list. A looping queue of three goes
    // back only after the third has finished, all three together.
    if (_firstChild) return;
    if (_bLooping) {
        requeueDoneSteps();
    } else {
        list->netReleaseChildren();
    }
}

void AnimatorSequence::requeueDoneSteps() {
    JexBase* list = _doneList.get();
    // Each pass takes the front step out, which ends the loop and keeps the order in which the
    // steps finished.
    while (auto* step = static_cast<JexBase*>(list->_firstChild)) {
        list->netRemoveChild(step);
        if (step->getClass()->isKindOf(&Animator::classInfo)) {
            // Left at 1, the step would count as finished and be retired again; 0 also makes it
            // capture a new start when its turn comes.
            static_cast<Animator*>(step)->setAlphaDone(0.0f);
        }
        netAddChild(step);
    }
}

void AnimatorSequence::playStep(Animator& step, double t, double dt) {
    // Read before the step ticks, since the tick normally moves the progress off 0. It selects the
    // shortest way round for the heading blend.
    const bool bFirstFrame = step._alphaDone == 0.0f;
    step.tick(t, dt);
    _relOutputPos = step._stepPos;
    applyHeadingMode(step._stepHeading);
    // Position, heading and alpha must all be stored before updateOutput, which works only from
    // these members.
    _groupAlpha = step._alpha;
    updateOutput(bFirstFrame);
}

void AnimatorSequence::applyHeadingMode(float stepHeading) {
    switch (_headingEnum) {
        case HEADING_ZERO:
            _relOutputHeading = 0.0f;
            break;
        case HEADING_TILT_HALF:
            // Motion along +x (heading 0) gives -0.5, along -x (π) gives 0.5, and straight along y
            // gives 0.
            _relOutputHeading = -0.5f * std::cos(stepHeading);
            break;
        case HEADING_TILT_QUARTER:
            _relOutputHeading = -0.25f * std::cos(stepHeading);
            break;
        case HEADING_FOLLOW:
        // Both modes give the same output here; any difference has to be made by whoever reads the
        // mode.
        case HEADING_FOLLOW_NOROTATE:
            _relOutputHeading = stepHeading;
            break;
        // An unknown mode leaves the previous relative heading in place.
        default:
            break;
    }
}

void AnimatorSequence::updateOutput(bool bShortest) {
    const Renderable* group = _group.get();
    // Alpha 0 means absolute space, so the group's transform is not consulted at all.
    if (!group || _groupAlpha == 0.0f) {
        _outputPos = _relOutputPos;
        _outputHeading = _relOutputHeading;
        return;
    }
    const Vec3 inGroup = _relOutputPos.transform(group->xform);
    const float heading = groupHeading();
    // The exact end skips the blend and adds the headings without wrapping the sum.
    if (_groupAlpha == 1.0f) {
        _outputPos = inGroup;
        _outputHeading = heading + _relOutputHeading;
        return;
    }
    interpolateVec3(_outputPos, _relOutputPos, inGroup, _groupAlpha, 0);
    // The far end is the same sum as in the full group case. With a relative heading of 1.0 and a
    // group heading of 0.4, the blend runs from 1.0 to 1.4.
    _headingBlend.setAngles(_relOutputHeading, _relOutputHeading + heading, bShortest);
    _outputHeading = _headingBlend.valueAt(_groupAlpha);
}

float AnimatorSequence::groupHeading() const {
    // The group may be a renderable without motion, or null; the cast gives null for both, and the
    // heading counts as 0.
    const auto* group = dynamic_cast<const MotionGroup*>(_group.get());
    const AnimatorSequence* motion = group ? group->groupMotion() : nullptr;
    // This is the heading from that sequence's latest update, so it depends on whether the group
    // ticked before its members in this frame.
    return motion ? motion->_outputHeading : 0.0f;
}

Animator* AnimatorSequence::currentStep() const {
    BasicLink* first = _firstChild;
    // A first child that is not a step also gives null, and the tick then just refreshes the
    // stored output.
    if (!first || !first->getClass()->isKindOf(&Animator::classInfo)) return nullptr;
    return static_cast<Animator*>(first);
}

void AnimatorSequence::draw() {
    if (Animator* step = currentStep()) step->draw();
}

void AnimatorSequence::serializeState(Packet& packet) {
    // Reader and writer share this code, so the order of the calls below is the wire format: a
    // field added or moved must change on both ends at once.
    JexBase::serializeState(packet);
    _group.serialize(packet);
    _headingBlend.serializeState(packet);
    _doneList.serializeHeld(packet, &OwningRef::isBareContainer);
    packet.doVector2Half(_outputPos);
    packet.doHalf(_outputHeading);
    packet.doVector2Half(_relOutputPos);
    packet.doHalf(_relOutputHeading);
    packet.doHalf(_groupAlpha);
    packet.doBool(_bLooping);
    packet.doBool(_bKillWhenDone);
    // Uses the same argument type as the remote call, so a mode from the state is held to the same
    // range.
    HeadingModeArg::serialize(packet, _headingEnum);
}

void AnimatorSequence::setKillWhenDone(bool bKillWhenDone) {
    AnimatorSequenceSetKillWhenDoneCall(this, bKillWhenDone).executeEverywhere();
}

void AnimatorSequence::setHeadingMode(int headingMode) {
    AnimatorSequenceSetHeadingModeCall(this, headingMode).executeEverywhere();
}

void AnimatorSequence::setLooping(bool bLooping) {
    AnimatorSequenceSetLoopingCall(this, bLooping).executeEverywhere();
}

void AnimatorSequence::setOutput(float x, float y, float z, float heading, float groupAlpha) {
    AnimatorSequenceSetOutputCall(this, Vec3(x, y, z), heading, groupAlpha).executeEverywhere();
}

void AnimatorSequence::clear() {
    AnimatorSequenceClearCall(this).executeEverywhere();
}

void AnimatorSequence::createDoneList() {
    AnimatorSequenceCreateDoneListCall(this).executeEverywhere();
}

void AnimatorSequence::local_setKillWhenDone(bool bKillWhenDone) {
    _bKillWhenDone = bKillWhenDone;
}

void AnimatorSequence::local_setHeadingMode(int headingMode) {
    _headingEnum = headingMode;
}

void AnimatorSequence::local_setLooping(bool bLooping) {
    _bLooping = bLooping;
}

void AnimatorSequence::local_setOutput(Vec3 position, float heading, float groupAlpha) {
    _relOutputPos = position;
    _relOutputHeading = heading;
    _groupAlpha = groupAlpha;
    // Refreshes the world output at once, so it does not lag behind the relative one until the
    // next tick.
    updateOutput(true);
}

void AnimatorSequence::local_clear() {
    // Only the steps go: the done list itself, the looping flag and the last output remain, so the
    // sequence holds its place and can take new steps.
    netReleaseChildren();
    if (JexBase* list = _doneList.get()) list->netReleaseChildren();
}

void AnimatorSequence::local_createDoneList() {
    // The existing list may already hold finished steps waiting for the queue to run dry.
    if (_doneList.get()) return;
    auto* list = new JexBase;
    _doneList.hold(list);
    ReplicatedSpawn::registerMade(list);
}
