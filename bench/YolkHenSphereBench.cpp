#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossYolkStar.h"
#include "campaign/GameController.h"
#include "support/EnemyResources.h"
#include "support/GameWorld.h"
#include "support/YolkHenSphereResources.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// One role, server or client, with a game controller and the yolk star with
// its four guns, the mother hen and the sphere ship, built as the boss wave
// builds them, inside a body that every peer runs.
class BossWorld {
public:
    explicit BossWorld(bool isServer)
        : world(isServer), _enemyResources(world.textures), _bossResources(world.textures) {
        world.asEveryPeer([&] {
            JexBase* layer = world.controller->waveLayer;
            world.build<BossYolkStar>(layer);
            world.build<BossMotherHen>(layer);
            world.build<BossSphereShip>(layer);
        });
    }

    GameWorld world;

private:
    EnemyResources _enemyResources;
    YolkHenSphereResources _bossResources;
};

// One frame of the bosses on the role: they fly their paths, the
// guns slide on their double-ticked motion and, on the server, new paths,
// gun states, rings of bolts and crosses of beams are made; the command
// packet is emptied each frame, as a network tick would. Allocations come
// only from those new paths, states and shots, never from a frame as such.
void bossFrames(benchmark::State& state, bool isServer) {
    BossWorld bosses(isServer);
    GameWorld& world = bosses.world;
    // The bosses' layer is ticked alone: the game around it and the shots
    // the bosses fire play no part in their frames.
    JexBase* layer = world.controller->waveLayer;
    THEROLE = world.role.get();
    const long before = allocationCount();
    for (auto _ : state) {
        world.advanceClock(kFrame);
        layer->tick(world.time, kFrame);
        world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    THEROLE = nullptr;
}

void BM_YolkHenSphereServer(benchmark::State& state) {
    bossFrames(state, true);
}
BENCHMARK(BM_YolkHenSphereServer);

void BM_YolkHenSphereClient(benchmark::State& state) {
    bossFrames(state, false);
}
BENCHMARK(BM_YolkHenSphereClient);

}  // namespace
