#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "game/GameController.h"
#include "game/GameObject.h"
#include "game/MyRootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EffectTextures.h"
#include "support/HudResources.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"

namespace {

constexpr int kShots = 300;
constexpr int kEnemyCircles = 200;

struct EngineSlot {
    EngineSlot() { JEX = &engine; }
    Jex engine;
};

// A server with 200 enemy circles over the upper half of the field and 300
// ion shots below them that touch none, so that every shot's scan walks
// the whole list, as it does for most shots in most frames.
class ShotField {
public:
    ShotField() {
        JEX = &_slot.engine;
        _slot.engine._network = &_network;
        // The art of the controller's background and HUD and of the shots.
        _textures = std::make_unique<EffectTextures>();
        _hud = std::make_unique<HudResources>(*_textures);
        _textures->add("bulletDefault", 8, 16, 2);
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(true);
        THEROLE = role.get();
        auto* root = new MyRootObject;
        role->registerObject(root, 1);
        controller = new GameController;
        role->registerObject(controller, 0);
        controller->construct();
        root->addChild(controller);
        root->gameController = controller;
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        for (int i = 0; i < kEnemyCircles; ++i) {
            auto* enemy = new GameObject;
            role->registerObject(enemy, 0);
            const Vec3 at(float(i % 20) * 38.0f - 380.0f, float(i / 20) * 20.0f + 60.0f, 0.0f);
            enemy->set(nullptr, &at, nullptr, nullptr);
            controller->waveLayer->netAddChild(enemy);
            enemy->addHitCircle(0.0f, 0.0f, 16.0f);
            enemy->registerHitCircles(&controller->enemyCircles);
        }
        for (int i = 0; i < kShots; ++i) {
            BulletIonBlaster* shot = i % 2 ? new BulletIonBlasterStrong : new BulletIonBlaster;
            role->registerObject(shot, 0);
            shot->local_construct(
                nullptr, Vec3(float(i % 30) * 26.0f - 380.0f, float(i / 30) * 20.0f - 250.0f, 0.0f),
                1.5707964f);
            controller->playerShotLayer->netAddChild(shot);
        }
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
    }
    ~ShotField() {
        THEROLE = nullptr;
        role.reset();
        _hud.reset();
        _textures.reset();
        _slot.engine._network = nullptr;
    }

private:
    EngineSlot _slot;
    JexNetwork _network;
    std::unique_ptr<EffectTextures> _textures;
    std::unique_ptr<HudResources> _hud;

public:
    std::unique_ptr<NetRole> role;
    GameController* controller = nullptr;
};

// The server's frame of the player-shot layer: every shot moves (by nothing,
// so the field stays the same) and scans the enemy circles.
void BM_ShotsAgainstEnemyCircles(benchmark::State& state) {
    ShotField field;
    THEROLE = field.role.get();
    JexBase* shots = field.controller->playerShotLayer;
    const long before = allocationCount();
    for (auto _ : state) shots->tick(0.0, 0.0);
    const long allocations = allocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kShots * kEnemyCircles);
    THEROLE = nullptr;
}
BENCHMARK(BM_ShotsAgainstEnemyCircles);

}  // namespace
