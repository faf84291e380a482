#include <benchmark/benchmark.h>

#include <cstring>

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"

namespace {

// Halving a 1024 x 1024 texture image, as the loader does for textures
// larger than their storage.
void BM_HalveImage(benchmark::State& state) {
    MemoryImageFile source(1024, 1024);
    memset(source.pImageData.get(), 0x5A, size_t(1024) * 1024 * 4);
    for (auto _ : state) {
        state.PauseTiming();
        MemoryImageFile image(1024, 1024);
        memcpy(image.pImageData.get(), source.pImageData.get(), size_t(1024) * 1024 * 4);
        state.ResumeTiming();
        image.halveSize();
        benchmark::DoNotOptimize(image.pImageData.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_HalveImage);

// One frame's walk over 10,000 drawables of a context: the tick of every
// object, then the draw pass, which culls each against the camera. Half of
// them lie outside the view. Without a graphics device nothing reaches
// OpenGL, so this measures the walk and the culling alone.
void BM_TickAndCullDrawables(benchmark::State& state) {
    Jex engine;
    Jex* previous = JEX;
    JEX = &engine;
    {
        Quad skin;
        skin.setSize(32.0f, 32.0f);
        Context scene;
        for (int i = 0; i < 10000; ++i) {
            Renderable* drawable = new Renderable();
            const Vec3 position(float(i % 200) * 8.0f - 800.0f, float(i / 200) * 12.0f - 300.0f,
                                0.0f);
            drawable->set(&skin, &position, nullptr, nullptr);
            scene.addChild(drawable);
        }
        for (auto _ : state) {
            scene.tick(0.0, 0.0);
            scene.draw();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    }
    JEX = previous;
}
BENCHMARK(BM_TickAndCullDrawables);

}  // namespace
