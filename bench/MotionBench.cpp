#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "core/MathConstants.h"
#include "support/GameWorld.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorOrbit.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kSequences = 300;
constexpr double kFrame = 1.0 / 60.0;

// A server role with kSequences looping motions of a path, a move and an
// orbit each, built as the wave code builds them. The sequences hang under
// the root only so that the role owns them.
class MotionWorld {
public:
    MotionWorld() {
        world.asEveryPeer([&] {
            for (int i = 0; i < kSequences; ++i) sequences.push_back(build(float(i % 40)));
        });
    }

    AnimatorSequence* build(float offset) {
        auto* sequence = ReplicatedSpawn::make<AnimatorSequence>();
        sequence->createDoneList();
        sequence->setLooping(true);
        sequence->setOutput(-300 + offset, 200, 0, 0, 0);
        auto* path = ReplicatedSpawn::announce(ReplicatedSpawn::make<AnimatorPath>());
        path->setSpeed(240, false);
        path->addPoint(-300 + offset, 200, 0, 200, 0, 0);
        path->addPoint(0, 0, 0, 0, -200, 0);
        path->addPoint(300 - offset, 150, 0, 100, 100, 0);
        sequence->netAddChild(path);
        auto* move = ReplicatedSpawn::announce(ReplicatedSpawn::make<AnimatorMoveTo>());
        move->setTarget(300, false, 100, -100, 0);
        sequence->netAddChild(move);
        auto* orbit = ReplicatedSpawn::announce(ReplicatedSpawn::make<AnimatorOrbit>());
        orbit->setOrbit(1.5f, true, 0, -100, 0, kPi, offset > 20);
        sequence->netAddChild(orbit);
        world.root->netAddChild(sequence);
        return sequence;
    }

    GameWorld world{true};
    std::vector<AnimatorSequence*> sequences;
};

// One frame of every sequence on the server: steps advance, finished ones
// are retired and replayed, and the calls that tell the clients are
// written (the command packet is emptied each frame, as a network tick
// would). "allocs/frame" must stay 0.
void BM_MotionTick(benchmark::State& state) {
    MotionWorld motions;
    GameWorld& world = motions.world;
    THEROLE = world.role.get();
    double t = 0.0;
    const long before = allocationCount();
    for (auto _ : state) {
        t += kFrame;
        for (AnimatorSequence* sequence : motions.sequences) sequence->tick(t, kFrame);
        world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kSequences);
    THEROLE = nullptr;
}
BENCHMARK(BM_MotionTick);

}  // namespace
