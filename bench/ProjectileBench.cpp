#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "campaign/GameController.h"
#include "core/MathConstants.h"
#include "net/NetRole.h"
#include "support/GameWorld.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kShots = 300;
constexpr int kEnemyCircles = 200;

// A server with 200 enemy circles over the upper half of the field and 300
// ion shots below them that touch none, so that every shot's scan walks
// the whole list, as it does for most shots in most frames.
class ShotField {
public:
    ShotField() {
        world.textures.add("bulletDefault", 8, 16, 2);
        world.asEveryPeer([&] {
            GameController* controller = world.controller;
            for (int i = 0; i < kEnemyCircles; ++i) {
                world.addEnemyCircle(
                    Vec3(float(i % 20) * 38.0f - 380.0f, float(i / 20) * 20.0f + 60.0f, 0.0f),
                    16.0f);
            }
            for (int i = 0; i < kShots; ++i) {
                BulletIonBlaster* shot = ReplicatedSpawn::registerMade(
                    i % 2 ? new BulletIonBlasterStrong : new BulletIonBlaster);
                shot->local_construct(
                    nullptr,
                    Vec3(float(i % 30) * 26.0f - 380.0f, float(i / 30) * 20.0f - 250.0f, 0.0f),
                    kHalfPi);
                controller->playerShotLayer->netAddChild(shot);
            }
        });
    }

    GameWorld world{true};
};

// The server's frame of the player-shot layer: every shot moves (by nothing,
// so the field stays the same) and scans the enemy circles.
void BM_ShotsAgainstEnemyCircles(benchmark::State& state) {
    ShotField field;
    THEROLE = field.world.role.get();
    JexBase* shots = field.world.controller->playerShotLayer;
    const long before = allocationCount();
    for (auto _ : state) shots->tick(0.0, 0.0);
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kShots * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_ShotsAgainstEnemyCircles);

// The same frame while an object released earlier in the tick waits to be
// freed: each circle a scan passes then has its owners walked, to tell
// whether it goes with a released one.
void BM_ShotsAgainstEnemyCirclesWhileAReleaseWaits(benchmark::State& state) {
    ShotField field;
    NetRole& role = *field.world.role;
    THEROLE = &role;
    JexBase* shots = field.world.controller->playerShotLayer;
    {
        ReleaseQueue::Scope ticking(role.releaseQueue);
        (new JexBase)->release();
        for (auto _ : state) shots->tick(0.0, 0.0);
    }
    state.SetItemsProcessed(state.iterations() * kShots * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_ShotsAgainstEnemyCirclesWhileAReleaseWaits);

}  // namespace
