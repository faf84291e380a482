#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/RootObject.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorOrbit.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"

namespace {

constexpr int kSequences = 300;
constexpr double kFrame = 1.0 / 60.0;

// A server role with kSequences looping motions of a path, a move and an
// orbit each, built as the wave code builds them. The sequences hang under
// the root only so that the role owns them.
class MotionWorld {
public:
    MotionWorld() {
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(true);
        auto* root = new RootObject;
        role->registerObject(root, 1);
        for (int i = 0; i < kSequences; ++i) sequences.push_back(build(root, float(i % 40)));
        role->clearCommands();
    }
    ~MotionWorld() {
        THEROLE = nullptr;
        role.reset();
    }

    template <class Step>
    Step* registered() {
        auto* step = new Step;
        role->registerObject(step, 0);
        step->netCallPostReplicate();
        step->netCallPostCreate();
        return step;
    }

    AnimatorSequence* build(RootObject* root, float offset) {
        auto* sequence = new AnimatorSequence;
        role->registerObject(sequence, 0);
        sequence->createDoneList();
        sequence->setLooping(true);
        sequence->setOutput(-300 + offset, 200, 0, 0, 0);
        auto* path = registered<AnimatorPath>();
        path->setSpeed(240, false);
        path->addPoint(-300 + offset, 200, 0, 200, 0, 0);
        path->addPoint(0, 0, 0, 0, -200, 0);
        path->addPoint(300 - offset, 150, 0, 100, 100, 0);
        sequence->netAddChild(path);
        auto* move = registered<AnimatorMoveTo>();
        move->setTarget(300, false, 100, -100, 0);
        sequence->netAddChild(move);
        auto* orbit = registered<AnimatorOrbit>();
        orbit->setOrbit(1.5f, true, 0, -100, 0, 3.1415927f, offset > 20);
        sequence->netAddChild(orbit);
        root->netAddChild(sequence);
        return sequence;
    }

    std::unique_ptr<NetRole> role;
    std::vector<AnimatorSequence*> sequences;

private:
    EngineScope _scope;
    JexNetwork _network;
    InstalledService<JexNetwork> _installedNetwork{_scope.engine()._network, _network};
};

// One frame of every sequence on the server: steps advance, finished ones
// are retired and replayed, and the calls that tell the clients are
// written (the command packet is emptied each frame, as a network tick
// would). "allocs/frame" must stay 0.
void BM_MotionTick(benchmark::State& state) {
    MotionWorld world;
    THEROLE = world.role.get();
    double t = 0.0;
    const long before = allocationCount();
    for (auto _ : state) {
        t += kFrame;
        for (AnimatorSequence* sequence : world.sequences) sequence->tick(t, kFrame);
        world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_MotionTick);

}  // namespace
