#pragma once

#include <cstdint>

#include "anim/InterpolatedAngle.h"
#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/OwningRef.h"
#include "core/Vec3.h"
#include "gfx/Renderable.h"

class Animator;

// The motion driver of an enemy or an enemy group: an ordered queue of
// motion steps, its children, played one after the other. Each frame it
// advances the first step and turns the step's position and heading into
// its output, blended between absolute space and the frame of the group
// its owner flies in. Every peer plays the same steps on its own copy; only
// the server retires a finished step, and its calls tell the clients which
// step left and the exact output at that moment. Nothing ticks or draws a
// sequence but its owner.
//
// An owner whose server adds the next step whenever the queue runs dry (the
// wandering chicken, the Bezier group, the yolk egg, the roaming bosses)
// adds it at the start of its tick, before the sequence moves it, not after
// the move: the clients receive the step before they tick, so the server
// then starts it in the same frame as they do instead of one frame behind.
class AnimatorSequence : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // How the step heading h becomes the relative output heading.
    enum HeadingMode {
        HEADING_ZERO = 0,
        // -0.5 cos h: a tilt that follows the horizontal part of the motion.
        HEADING_TILT_HALF = 1,
        HEADING_TILT_QUARTER = 2,
        HEADING_FOLLOW = 3,
        // h, while an enemy group keeps its own rotation.
        HEADING_FOLLOW_NOROTATE = 4
    };

    // Releases the done list on every peer.
    ~AnimatorSequence() override;

    // On the server, first retires a finished step; then, on every peer,
    // advances the current step (the new one when one was just retired)
    // and takes its output. Without a step the stored relative output is
    // carried through the group's frame again.
    void tick(double t, double dt) override;
    // The current step's debug line.
    void draw() override;
    // The pending steps, the group, the heading blend, the done list, the
    // outputs, the group alpha, the looping and kill-when-done bits and the
    // heading mode.
    void serializeState(Packet& packet) override;

    // Replicated operations: each runs on every peer.
    void setKillWhenDone(bool bKillWhenDone);
    void setHeadingMode(int headingMode);
    void setLooping(bool bLooping);
    // z stays with the sender; receivers take 0.
    void setOutput(float x, float y, float z, float heading, float groupAlpha);
    // Releases every pending and every finished step.
    void clear();
    void createDoneList();

    void local_setKillWhenDone(bool bKillWhenDone);
    void local_setHeadingMode(int headingMode);
    void local_setLooping(bool bLooping);
    void local_setOutput(Vec3 position, float heading, float groupAlpha);
    void local_clear();
    // A second list is not made: every peer keeps the one it has.
    void local_createDoneList();

    // The world output from the relative one: as it is without a group or
    // with alpha 0, through the group's transform with alpha 1, blended in
    // between (the heading the shortest way round when bShortest is set).
    void updateOutput(bool bShortest);
    // The first child when it is a step.
    Animator* currentStep() const;
    // The output heading of the group's own motion; 0 for a frame that has
    // none.
    float groupHeading() const;

    ObjectRefTo<Renderable> _group{this};
    Vec3 _outputPos;
    float _outputHeading = 0.0f;
    // Relative to the group when _groupAlpha is 1.
    Vec3 _relOutputPos;
    float _relOutputHeading = 0.0f;
    // 0: absolute output, 1: in the group's frame.
    float _groupAlpha = 0.0f;
    // The owner, on the server, dies once no step is left; the owner acts
    // on it, not the sequence.
    bool _bKillWhenDone = false;
    int32_t _headingEnum = HEADING_FOLLOW;
    // Finished steps are played again, in their order.
    bool _bLooping = false;
    InterpolatedAngle _headingBlend{0, true};
    // The finished steps in the order they finished: a bare registered
    // container outside the object tree.
    OwningRefTo<JexBase> _doneList{this};

private:
    void retireFinishedStep();
    void requeueDoneSteps();
    void playStep(Animator& step, double t, double dt);
    void applyHeadingMode(float stepHeading);
};
