#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "audio/Sound.h"
#include "campaign/PlayerInfo.h"
#include "players/Weapon.h"
#include "support/GameWorld.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr int kWeapons = 4;
constexpr int kEnemyCircles = 50;

// A server with four level-20 Lightning Friers (three beams each) of four
// players without ships, so their beams start at their offsets, and 50
// enemy circles in a column above them, inside every beam's cone: every
// pulse walks the list and strikes the nearest circle.
class BeamField {
public:
    BeamField() {
        for (const char* name : {"lightningMiss", "lightningHit"}) {
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            world.textures.resources.addResource(name, _sounds.back().get());
        }
        world.asEveryPeer([&] {
            for (int i = 0; i < kEnemyCircles; ++i) {
                world.addEnemyCircle(
                    Vec3(float(i % 5) * 8.0f - 16.0f, float(i / 5) * 20.0f + 80.0f, 0.0f), 16.0f);
            }
            for (int i = 0; i < kWeapons; ++i) {
                auto* player = ReplicatedSpawn::make<PlayerInfo>();
                world.root->playerInfoList->addChild(player);
                Weapon* weapon =
                    ReplicatedSpawn::registerMade(Weapon::createByType(LIGHTNING_FRIER));
                weapon->setOwner(player);
                weapon->setPowerLevel(20);
                weapons.push_back(weapon);
            }
        });
    }
    ~BeamField() {
        THEROLE = world.role.get();
        for (Weapon* weapon : weapons) weapon->release();
        THEROLE = nullptr;
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;

public:
    GameWorld world{true};
    std::vector<Weapon*> weapons;
};

// One shot of every weapon on the server: each beam pulses, locks and
// strikes, and the calls are queued for the clients.
void BM_FourTopLevelBeamWeaponsOnFiftyEnemies(benchmark::State& state) {
    BeamField field;
    THEROLE = field.world.role.get();
    const long before = allocationCount();
    for (auto _ : state) {
        for (Weapon* weapon : field.weapons) weapon->shoot();
        field.world.role->clearCommands();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kWeapons * 3 * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_FourTopLevelBeamWeaponsOnFiftyEnemies);

}  // namespace
