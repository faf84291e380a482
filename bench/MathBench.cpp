/*
 * Times the engine's basic maths: 4x4 matrix product and inverse, interpolation of a vector along
 * numbered curves, and string hashing, each on fixed inputs so that runs compare.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/Interpolation.h"
#include "core/Matrix4.h"
#include "core/UString.h"
#include "core/Vec3.h"

namespace {

// A rotation by 0.7 radians with x scaled by 1.5 and y by 0.5, its columns at 0 and 4 and the
// translation at 12. That 2x2 block's determinant is 1.5 * 0.5 = 0.75, so it can be inverted.
Matrix4 spriteTransform() {
    Matrix4 m;
    m[0] = std::cos(0.7f) * 1.5f;
    m[1] = std::sin(0.7f) * 1.5f;
    m[4] = -std::sin(0.7f) * 0.5f;
    m[5] = std::cos(0.7f) * 0.5f;
    m[12] = -120.0f;
    m[13] = 45.0f;
    return m;
}

void BM_MatrixProduct(benchmark::State& state) {
    Matrix4 a = spriteTransform();
    Matrix4 b = spriteTransform();
    for (auto _ : state) {
        // The compiler must assume that the operands changed here, or it could compute the product
        // once, outside the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        Matrix4 product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_MatrixProduct);

void BM_MatrixInverse(benchmark::State& state) {
    Matrix4 m = spriteTransform();
    Matrix4 inverse;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(invertMatrix(inverse, m));
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_MatrixInverse);

// One point per curve, as a game frame moves its objects.
void BM_InterpolateVec3(benchmark::State& state) {
    const Vec3 a(-10.0f, 5.0f, 0.0f);
    const Vec3 b(300.0f, -200.0f, 0.0f);
    Vec3 out;
    float t = 0.0f;
    for (auto _ : state) {
        for (unsigned curve = 0; curve < 9; ++curve) {
            interpolateVec3(out, a, b, t, curve);
            benchmark::DoNotOptimize(out);
        }
        // Sweeps the curves in about 1,000 iterations; t may pass 1 by under a step before it
        // restarts.
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_InterpolateVec3);

void BM_UStringHash(benchmark::State& state) {
    // Every byte is above 127, so none is ASCII.
    const UString text(std::string(static_cast<size_t>(state.range(0)), '\xE9'));
    for (auto _ : state) benchmark::DoNotOptimize(text.hash());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UStringHash)->Arg(16)->Arg(256);

}  // namespace
