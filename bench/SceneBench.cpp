#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "cutscenes/CutsceneGalaxy.h"
#include "cutscenes/PropLadder.h"
#include "support/EffectTextures.h"

namespace {

// The star map relays its ladder every frame: at most along the whole
// galaxy route, 858 vertices with one path evaluation each. "allocs/frame"
// must stay 0 while the length keeps its vertex count.
void BM_LayLadderAlongTheWholeRoute(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        EffectTextures textures;
        textures.add("galaxy", 128, 128, 1);
        textures.add("ladder", 64, 16, 2);
        CutsceneGalaxy galaxy;
        PropLadder ladder;
        const float length = galaxy._galaxyRoute.length;
        ladder.layAlongPath(galaxy._galaxyRoute, length);
        const long before = allocationCount();
        for (auto _ : state) {
            ladder.layAlongPath(galaxy._galaxyRoute, length);
            benchmark::DoNotOptimize(ladder._quad);
        }
        const long allocations = allocationCount() - before;
        state.counters["allocs/frame"] =
            benchmark::Counter(double(allocations) / double(state.iterations()));
        state.SetItemsProcessed(int64_t(state.iterations()) * PropLadder::vertexCount(length));
    }
    JEX = previous;
}
BENCHMARK(BM_LayLadderAlongTheWholeRoute);

}  // namespace
