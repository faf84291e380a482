#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "effects/EffectFeather.h"
#include "effects/EffectLightning.h"
#include "effects/EffectPlasma.h"
#include "effects/EffectRing.h"
#include "effects/ParticleBurst.h"
#include "support/EffectTextures.h"
#include "support/GameEffectResources.h"

namespace {

// Slow enough that nothing dies while the benchmark runs.
constexpr double kLongLife = 1e-6;
constexpr int kBeams = 10;

// One frame of a busy play field: 500 feathers, 50 bursts of ten sparks, 20
// shock rings and 10 locked-on beams (half lightning, half plasma) whose
// bend changes every frame, as their projectiles set them, ticked and drawn.
// Without a graphics device drawing stops short of OpenGL, so this measures
// the effects' own work. "allocs/frame" must stay 0: effects allocate only
// when they are made.
void BM_TickAndDrawGameEffects(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        EffectTextures textures;
        GameEffectResources resources(textures);
        JexBase layer;
        for (int i = 0; i < 500; ++i) {
            auto* feather =
                new EffectFeather(float(i % 50) * 16 - 400, 200, 0, float(i) * 0.1f, 40);
            feather->_life = 1e9;
            layer.addLast(feather);
        }
        for (int i = 0; i < 50; ++i) {
            layer.addLast(new ParticleBurst(10, float(i * 16 - 400), 0, 0, 50, 100, 0, kTwoPi,
                                            kLongLife, UColor(128, 255, 0, 255)));
        }
        for (int i = 0; i < 20; ++i) {
            layer.addLast(new EffectRing(float(i * 40 - 400), -100, 0, UColor(0, 192, 255, 255),
                                         800, 0.25, kLongLife));
        }
        EffectBeamBase* beams[kBeams];
        for (int i = 0; i < kBeams; ++i) {
            beams[i] = i % 2 ? static_cast<EffectBeamBase*>(new EffectLightning())
                             : static_cast<EffectBeamBase*>(new EffectPlasma());
            layer.addLast(beams[i]);
        }
        double t = 0.0;
        const double dt = 1.0 / 60.0;
        const long before = allocationCount();
        for (auto _ : state) {
            ++engine._frameCount;
            t += dt;
            for (EffectBeamBase* beam : beams) beam->setBeam(400, float(std::sin(t)), true);
            layer.tick(t, dt);
            layer.draw();
        }
        const long allocations = allocationCount() - before;
        state.counters["allocs/frame"] =
            benchmark::Counter(double(allocations) / double(state.iterations()));
        state.SetItemsProcessed(int64_t(state.iterations()) * (500 + 50 + 20 + kBeams));
    }
    JEX = previous;
}
BENCHMARK(BM_TickAndDrawGameEffects);

}  // namespace
