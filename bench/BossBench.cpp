#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossUfo4.h"
#include "campaign/GameController.h"
#include "support/ChickenUfoBossResources.h"
#include "support/EnemyResources.h"
#include "support/GameWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A client role with a game controller, the clothed chicken boss and the
// saucer boss with six turrets, built as the boss wave builds them, inside a
// body that every peer runs.
class BossWorld {
public:
    BossWorld() : _resources(world.textures), _bosses(world.textures) {
        world.asEveryPeer([&] {
            world.build<BossChickenClothed3>(world.controller->waveLayer);
            world.build<BossUfo4>(world.controller->waveLayer);
        });
    }

    GameWorld world{false};

private:
    EnemyResources _resources;
    ChickenUfoBossResources _bosses;
};

// One frame of a client's copies: the chicken flies in, bobs and beats its
// bent wings; the saucer hangs above the view, animates its body and bends
// the arms of its turrets, which carry their heads. Nothing is allocated.
void BM_BossFramesClient(benchmark::State& state) {
    BossWorld bosses;
    const long before = allocationCount();
    for (auto _ : state) bosses.world.frame(kFrame);
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_BossFramesClient);

}  // namespace
