#include <benchmark/benchmark.h>

#include "core/Jex.h"
#include "core/JexBase.h"

namespace {

// A tree of 10,000 engine objects: 99 groups of 100 leaves under one root,
// the shape of a game layer full of sprites.
void BM_TickWalk(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        JexBase root;
        for (int g = 0; g < 99; ++g) {
            auto* group = new JexBase;
            root.addChild(group);
            for (int i = 0; i < 100; ++i) group->addChild(new JexBase);
        }
        double t = 0.0;
        for (auto _ : state) {
            root.tick(t, 0.015);
            t += 0.015;
        }
        state.SetItemsProcessed(state.iterations() * 10000);
    }
    JEX = previous;
}
BENCHMARK(BM_TickWalk);

}  // namespace
