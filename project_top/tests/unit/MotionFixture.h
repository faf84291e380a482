#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TwoRoles.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorOrbit.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/AnimatorSpin.h"
#include "world/MotionGroup.h"

// A stand-in for an enemy group: a drawable frame with a motion of its own
// whose output heading members add to theirs.
class TestMotionGroup : public Renderable, public MotionGroup {
    JEX_DECLARE_CLASS()

public:
    const AnimatorSequence* groupMotion() const override { return &motion; }

    // Places the frame and sets the heading of its motion.
    void place(float x, float y, float rotationZ, float motionHeading) {
        position = Vec3(x, y, 0.0f);
        rotation = Vec3(0.0f, 0.0f, rotationZ);
        updateVisuals();
        motion._outputHeading = motionHeading;
    }

    AnimatorSequence motion;
};

// An orbit step that the tests' server sends, as the game's never does.
class TestOrbit : public AnimatorOrbit {
    JEX_DECLARE_CLASS()
};

// Motion sequences and steps built on the server of a server and client pair
// the way the game builds them: created, registered, given their parameters
// and their hooks, then attached. The sequences hang under the root only so
// that the roles own them; nothing ticks the root.
class MotionFixture : public TwoRoles {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AnimatorSequence* makeSequence() {
        auto* sequence = new AnimatorSequence;
        as(server.get(), [&] {
            server->registerObject(sequence, 0);
            sequence->createDoneList();
            sequence->netCallPostReplicate();
            sequence->netCallPostCreate();
            serverRoot->netAddChild(sequence);
        });
        return sequence;
    }

    TestMotionGroup* makeGroup() {
        auto* group = new TestMotionGroup;
        as(server.get(), [&] {
            server->registerObject(group, 0);
            serverRoot->netAddChild(group);
        });
        return group;
    }

    // Registers the step, runs the setter with the step current on the
    // server, then sends its hooks and appends it.
    template <class Step, class Setter>
    Step* addStep(AnimatorSequence* sequence, Setter setter, float alphaEnd = -1.0f) {
        auto* step = new Step;
        as(server.get(), [&] {
            server->registerObject(step, 0);
            setter(*step);
            step->netCallPostReplicate();
            step->netCallPostCreate();
            step->_alphaEnd = alphaEnd;
            sequence->netAddChild(step);
        });
        return step;
    }

    AnimatorMoveTo* addMove(AnimatorSequence* sequence, float speed, bool bTimeBased, float x,
                            float y, float alphaEnd = -1.0f) {
        return addStep<AnimatorMoveTo>(
            sequence, [&](AnimatorMoveTo& s) { s.setTarget(speed, bTimeBased, x, y, 0.0f); },
            alphaEnd);
    }

    AnimatorPath* addPath(AnimatorSequence* sequence, float speed, bool bTimeBased,
                          const std::vector<Vec3>& pointsAndTangents) {
        return addStep<AnimatorPath>(sequence, [&](AnimatorPath& s) {
            s.setSpeed(speed, bTimeBased);
            for (size_t i = 0; i + 1 < pointsAndTangents.size(); i += 2) {
                const Vec3& p = pointsAndTangents[i];
                const Vec3& m = pointsAndTangents[i + 1];
                s.addPoint(p.x, p.y, p.z, m.x, m.y, m.z);
            }
        });
    }

    AnimatorOrbit* addOrbit(AnimatorSequence* sequence, float speed, bool bTimeBased, float cx,
                            float cy, float revolutions, bool bClockwise) {
        return addStep<TestOrbit>(sequence, [&](AnimatorOrbit& s) {
            s.setOrbit(speed, bTimeBased, cx, cy, 0.0f, revolutions, bClockwise);
        });
    }

    AnimatorSpin* addSpin(AnimatorSequence* sequence, float initialRotation, float rate) {
        return addStep<AnimatorSpin>(sequence,
                                     [&](AnimatorSpin& s) { s.setSpin(initialRotation, rate); });
    }

    void setOutput(AnimatorSequence* sequence, float x, float y, float heading, float alpha) {
        as(server.get(), [&] { sequence->setOutput(x, y, 0.0f, heading, alpha); });
    }

    // One frame of the sequence on the role.
    void tick(NetRole* role, AnimatorSequence* sequence, double dt = kFrame) {
        as(role, [&] {
            time += dt;
            sequence->tick(time, dt);
        });
    }

    void tickServer(AnimatorSequence* sequence, int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) tick(server.get(), sequence, dt);
    }

    // The children of an object, for checks of order.
    static std::vector<JexBase*> childrenOf(const JexBase* parent) {
        std::vector<JexBase*> children;
        for (BasicLink* node = parent->_firstChild; node; node = node->_next) {
            children.push_back(static_cast<JexBase*>(node));
        }
        return children;
    }

    double time = 0.0;
};
