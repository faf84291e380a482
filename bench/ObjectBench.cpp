#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/JexBase.h"
#include "core/Packet.h"
#include "gfx/Renderable.h"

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

// The declared properties of 1,000 objects, half of them plain engine
// objects and half placed drawables with a borrowed skin slot, written as
// a local save would write them. "allocs/object" must stay 0: each class
// declares its fields once.
void BM_SerializeObjects(benchmark::State& state) {
    constexpr int kObjects = 1000;
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        std::vector<std::unique_ptr<JexBase>> objects;
        for (int i = 0; i < kObjects; ++i) {
            if (i % 2) {
                objects.push_back(std::make_unique<Renderable>());
            } else {
                objects.push_back(std::make_unique<JexBase>());
            }
        }
        Packet packet(Packet::LOCAL, 1 << 20);
        const long before = allocationCount();
        for (auto _ : state) {
            packet.reset();
            for (auto& object : objects) object->netSerialize(packet);
            benchmark::DoNotOptimize(packet.getLength());
        }
        const long allocations = allocationCount() - before;
        state.counters["allocs/object"] =
            benchmark::Counter(double(allocations) / double(state.iterations() * kObjects));
        state.SetItemsProcessed(state.iterations() * kObjects);
    }
    JEX = previous;
}
BENCHMARK(BM_SerializeObjects);

}  // namespace
