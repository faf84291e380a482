#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "campaign/GameController.h"
#include "support/GameWorld.h"
#include "world/GameObject.h"

namespace {

constexpr int kEnemies = 300;
constexpr int kEnemyCircles = 1000;
constexpr int kShips = 4;

// A server whose game controller's enemies' list holds kEnemyCircles circles
// of kEnemies enemies spread over the upper screen, and kShips ships with
// two circles each at the bottom, which have just moved a little and touch
// nothing: every scan walks the whole list.
class Battlefield {
public:
    Battlefield() {
        world.asEveryPeer([&] {
            GameController* controller = world.controller;
            int circles = 0;
            for (int i = 0; i < kEnemies; ++i) {
                const int count = (kEnemyCircles - circles) / (kEnemies - i);
                const Vec3 position(float(i % 20) * 38.0f - 380.0f, float(i / 20) * 18.0f, 0.0f);
                GameObject* enemy = world.place(controller->waveLayer, position);
                for (int c = 0; c < count; ++c) enemy->addHitCircle(float(c) * 4.0f, 0.0f, 8.0f);
                enemy->registerHitCircles(&controller->enemyCircles);
                circles += count;
            }
            for (int i = 0; i < kShips; ++i) {
                const Vec3 start(float(i) * 150.0f - 225.0f, -280.0f, 0.0f);
                GameObject* ship = world.place(controller->shipLayer, start);
                ship->addHitCircle(-10.0f, 0.0f, 12.0f);
                ship->addHitCircle(10.0f, 0.0f, 12.0f);
                const Vec3 moved(start.x + 30.0f, start.y + 20.0f, 0.0f);
                ship->set(nullptr, &moved, nullptr, nullptr);
                ships.push_back(ship);
            }
        });
    }

    GameWorld world{true};
    std::vector<GameObject*> ships;
};

// The server's collision scan of every ship in one frame.
void BM_CheckCollisions(benchmark::State& state) {
    Battlefield field;
    THEROLE = field.world.role.get();
    const long before = allocationCount();
    for (auto _ : state) {
        for (GameObject* ship : field.ships) ship->checkCollisions();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kShips * 2 * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_CheckCollisions);

}  // namespace
