#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "particles/Explosion.h"
#include "particles/GlintBurst.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "support/EffectTextures.h"

namespace {

// Slow enough that nothing dies while the benchmark runs.
constexpr double kLongLife = 1e-6;

// One frame of a busy effect layer: 1,000 particles (explosions and smoke)
// and 50 bursts of ten sparks or glints, ticked and drawn. Without a graphics
// device drawing stops short of OpenGL, so this measures the effects' own
// work. "allocs/frame" must stay 0: effects allocate only when they are made.
void BM_TickAndDrawEffects(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        EffectTextures textures;
        textures.addEffectTextures();
        const UColor white(255, 255, 255, 255);
        JexBase layer;
        for (int i = 0; i < 50; ++i) {
            const float x = float(i * 16 - 400);
            layer.addChild(
                new Explosion(10, x, 0, 0, 50, 200, 0, kTwoPi, kLongLife, kLongLife, 3, 6, white));
            layer.addChild(
                new Smoke(10, x, 100, 0, 10, 50, 0, kTwoPi, kLongLife, kLongLife, 1.5f, 3, white));
        }
        for (int i = 0; i < 25; ++i) {
            const float x = float(i * 32 - 400);
            layer.addChild(new SparkBurst(10, x, -100, 0, 40, 120, 1.0f, 2.0f, UColor(0, 0, 0, 0),
                                          kLongLife, 1.0f));
            layer.addChild(new GlintBurst(10, x, -200, 0, 20, 80, 0, kTwoPi, white, kLongLife));
        }
        const long before = allocationCount();
        for (auto _ : state) {
            ++engine._frameCount;
            layer.tick(0.0, 1.0 / 60.0);
            layer.draw();
        }
        const long allocations = allocationCount() - before;
        state.counters["allocs/frame"] =
            benchmark::Counter(double(allocations) / double(state.iterations()));
        state.SetItemsProcessed(int64_t(state.iterations()) * (1000 + 50));
    }
    JEX = previous;
}
BENCHMARK(BM_TickAndDrawEffects);

}  // namespace
