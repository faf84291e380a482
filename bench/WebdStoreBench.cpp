#include <benchmark/benchmark.h>

#include <cstdint>

#include "StoreShares.h"
#include "UploadStore.h"

namespace {

// What one of the smallest uploads takes: its folder, a part, its list and
// its client file, a block each.
constexpr uint64_t SMALLEST_UPLOAD = 4 * UploadStore::BLOCK_BYTES;
// A store of 1 GiB full of the smallest uploads.
constexpr uint32_t FULL_STORE_UPLOADS = uint32_t((uint64_t(1) << 30) / SMALLEST_UPLOAD);

const uint32_t PLAYER = 0x7F000001u;

// A full store whose uploads came from the given number of addresses of the
// /16 127.1, one after another; its /24 127.1.255 stays free.
StoreShares fullStore(uint32_t addresses) {
    StoreShares shares;
    for (uint32_t i = 0; i < FULL_STORE_UPLOADS; ++i) {
        shares.keep(0x7F010000u + i % addresses, {i + 1, 0, SMALLEST_UPLOAD}, 0);
    }
    return shares;
}

// The choice of the stored upload that gives way to a player's upload, made
// for each upload while the store is full: mostly the address the rule names
// holds stored uploads.
void BM_WebdStoreGiverNamed(benchmark::State& state) {
    const StoreShares shares = fullStore(uint32_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(shares.giverTo(PLAYER, SMALLEST_UPLOAD));
}
BENCHMARK(BM_WebdStoreGiverNamed)->Arg(1)->Arg(256)->Arg(65280);

// The same choice when the address the rule names holds only an upload under
// way, of the free /24: that address is named all the same (its upload is
// cut off), whatever the number of stored uploads' addresses.
void BM_WebdStoreGiverUnderWay(benchmark::State& state) {
    StoreShares shares = fullStore(uint32_t(state.range(0)));
    shares.arrive(0x7F01FFFFu, uint64_t(1) << 30, 0);
    for (auto _ : state) benchmark::DoNotOptimize(shares.giverTo(PLAYER, SMALLEST_UPLOAD));
}
BENCHMARK(BM_WebdStoreGiverUnderWay)->Arg(1)->Arg(256)->Arg(65280);

// Whether a player's upload fits its network's share as it begins, asked
// for each upload while the store is full.
void BM_WebdStoreFits(benchmark::State& state) {
    const StoreShares shares = fullStore(uint32_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(shares.fits(PLAYER, SMALLEST_UPLOAD, 0));
}
BENCHMARK(BM_WebdStoreFits)->Arg(1)->Arg(65280);

// An upload removed for a player's and the player's stored in its place, as
// each one of a crowd's stored uploads makes room.
void BM_WebdStoreMakeRoom(benchmark::State& state) {
    StoreShares shares = fullStore(uint32_t(state.range(0)));
    uint32_t number = FULL_STORE_UPLOADS;
    for (auto _ : state) {
        // The crowd holds more than the player until the player holds half.
        shares.takeNewest(*shares.giverTo(PLAYER, SMALLEST_UPLOAD));
        shares.keep(PLAYER, {++number, 0, SMALLEST_UPLOAD}, 0);
        if (shares.uploadsOf(PLAYER) * 2 + 2 >= FULL_STORE_UPLOADS) {
            state.PauseTiming();
            shares = fullStore(uint32_t(state.range(0)));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WebdStoreMakeRoom)->Arg(1)->Arg(256);

}  // namespace
