#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "AllocationCounter.h"
#include "core/HeldCost.h"
#include "support/FourPlayerGame.h"

namespace {

using namespace fourplayer;

// The measured frames: about four seconds of play.
const int kMeasuredFrames = framesOf(3.75);

struct HeldSoFar {
    int64_t objects = 0;
    int64_t bytes = 0;
    void take(const HeldCost& held) {
        objects = std::max(objects, held.objects);
        bytes = std::max(bytes, held.bytes);
    }
};

// One whole frame of a fight with four players, each with its own input,
// spread over the field, in play and firing all the way: the server's tick,
// the four clients' ticks and every role's draw submission, as four programs
// on one machine run them between them. The ships keep the ring of their
// spawn, so that no enemy ends a player: enemies and their shots still strike
// the ships and break on them, but, as in the seconds after any spawn, a
// ship makes no ram scan of its own (BM_CheckCollisions measures that scan).
//
// The counters split the frame into the server's tick, the four clients'
// ticks and all draws, and give what the hosting program alone runs (the
// server and one client) in milliseconds and as a share of the frame
// period, with the allocations and the vertices submitted per frame. Beside
// the time they say what the frames held, per frame: players in play and
// firing, the players' shots in flight (bullets and missiles in the players'
// shot layer), beams firing, the enemies' shots, enemies in play,
// enemy hits (shots and beam pulses that struck), kills, damage dealt,
// pickups in the field and effects alive on one client; and the missiles
// launched in all the measured frames.
void runFight(benchmark::State& state, const Fight& fight, bool bKeepEnemies) {
    FourPlayerGame game;
    if (!game.start()) {
        state.SkipWithError("the four players did not come into play");
        game.stop();
        return;
    }
    // The most that one client role and the server role held at the end of
    // any frame from the fight's start (HeldCost: what the bounds on a
    // peer's messages count).
    HeldSoFar clientPeak;
    HeldSoFar serverPeak;
    auto takePeaks = [&] {
        clientPeak.take(game.clientHeld());
        serverPeak.take(game.serverHeld());
    };
    game.startFight(fight);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        game.untimedStep();
        takePeaks();
    }
    if (bKeepEnemies) game.keepEnemiesAlive();
    game.holdFire(true);
    for (int i = 0; i < kOpeningFireFrames; ++i) {
        game.untimedStep();
        game.tend();
        takePeaks();
    }
    game.takeStats();
    FourPlayerGame::Times times;
    FourPlayerGame::Work work;
    long vertices = 0;
    long allocations = 0;
    const int enemiesAtStart = game.enemiesInPlay();
    for (auto _ : state) {
        const long before = allocationCount();
        game.step(times);
        allocations += allocationCount() - before;
        state.PauseTiming();
        vertices += game.verticesThisFrame();
        game.countWork(work);
        game.tend();
        takePeaks();
        state.ResumeTiming();
    }
    game.holdFire(false);
    const double frames = double(state.iterations());
    const double host = times.serverTick + times.serverDraw + times.hostClient;
    auto perFrame = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["enemies at start"] = enemiesAtStart;
    state.counters["enemies at end"] = game.enemiesInPlay();
    state.counters["objects at end"] = game.objects();
    state.counters["players alive"] = perFrame(work.playersAlive);
    state.counters["players firing"] = perFrame(work.playersFiring);
    state.counters["shots in flight"] = perFrame(work.shotsInFlight);
    state.counters["beams firing"] = perFrame(work.beamsFiring);
    state.counters["enemy shots"] = perFrame(work.enemyShots);
    state.counters["enemies in play"] = perFrame(work.enemiesInPlay);
    state.counters["enemy hits/frame"] = perFrame(work.enemyHits);
    state.counters["kills/frame"] = perFrame(work.kills);
    state.counters["damage/frame"] = perFrame(work.damage);
    state.counters["missiles launched"] = work.missiles;
    state.counters["pickups"] = perFrame(work.pickups);
    state.counters["effects alive"] = perFrame(work.effects);
    state.counters["server tick ms"] = 1e3 * times.serverTick / frames;
    state.counters["client ticks ms"] = 1e3 * times.clientTicks / frames;
    state.counters["draws ms"] = 1e3 * (times.serverDraw + times.clientDraws) / frames;
    state.counters["host ms"] = 1e3 * host / frames;
    state.counters["host % of frame"] = 100.0 * host / frames / kFramePeriod;
    state.counters["all % of frame"] =
        100.0 * (times.serverTick + times.serverDraw + times.clientTicks + times.clientDraws) /
        frames / kFramePeriod;
    state.counters["allocs/frame"] = double(allocations) / frames;
    state.counters["client held objects"] = double(clientPeak.objects);
    state.counters["client held KiB"] = double(clientPeak.bytes) / 1024.0;
    state.counters["server held objects"] = double(serverPeak.objects);
    state.counters["server held KiB"] = double(serverPeak.bytes) / 1024.0;
    state.counters["vertices/frame"] = double(vertices) / frames;
    game.stop();
}

// The fullest wave: its enemies die as they would.
void BM_FourPlayerFullestWaveFrame(benchmark::State& state) {
    runFight(state, kFullestWave, false);
}
BENCHMARK(BM_FourPlayerFullestWaveFrame)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

// The heaviest boss fight: the bosses keep their health, so the fight lasts.
void BM_FourPlayerHeaviestBossFrame(benchmark::State& state) {
    runFight(state, kHeaviestBossFight, true);
}
BENCHMARK(BM_FourPlayerHeaviestBossFrame)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
